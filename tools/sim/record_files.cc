#include "record_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_lock.h"
#include "records/games_file.h"

namespace oche::sim {
namespace {

constexpr const char* kGames = "Games.csv";
constexpr const char* kRounds = "Rounds.csv";
// A row takes at most 1024 bytes with its field ends, so the last row of a
// file and the line end before it lie within this many bytes of its end.
constexpr std::size_t kTailBytes = 2048;

[[noreturn]] void fail(const std::string& what, const char* file) {
  throw RecordError(what + " " + file + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

int open_for_appending(const std::string& directory, const char* name) {
  errno = 0;
  std::string path = directory + "/" + name;
  int descriptor = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) fail("cannot open", name);
  return descriptor;
}

off_t file_size(int descriptor, const char* name) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) fail("cannot read the size of", name);
  return status.st_size;
}

// Holds back the signals that end a process by default, so that a recorder
// stopped with Ctrl-C or kill never leaves a change half made.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

bool write_whole(int descriptor, std::string_view row) {
  ssize_t written;
  do written = write(descriptor, row.data(), row.size());
  while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(row.size());
}

// The first field of a row as written: up to the first comma, without the
// quotes of a quoted field.
std::string_view first_field(std::string_view row) {
  if (!row.empty() && row.front() == '"') {
    std::size_t close = row.find('"', 1);
    return row.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return row.substr(0, row.find(','));
}

// Takes the recorder's lock on the open rounds file.
void claim(int rounds) {
  errno = 0;
  switch (try_lock_file(rounds, LockKind::kExclusive)) {
    case TryLockResult::kTaken: return;
    case TryLockResult::kBusy: throw RecordError("another game is being recorded in this directory");
    case TryLockResult::kFailed: fail("cannot lock", kRounds);
  }
}

}  // namespace

RecordFiles::Descriptor::~Descriptor() { reset(-1); }

void RecordFiles::Descriptor::reset(int descriptor) {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = descriptor;
}

RecordFiles::RecordFiles(const std::string& directory, Calendar& calendar) {
  rounds_.reset(open_for_appending(directory, kRounds));
  claim(rounds_);
  games_.reset(open_for_appending(directory, kGames));
  check_tail(games_, kGames, calendar);
  check_tail(rounds_, kRounds, calendar);
}

void RecordFiles::check_tail(int descriptor, const char* name, Calendar& calendar) {
  errno = 0;
  off_t size = file_size(descriptor, name);
  if (size == 0) return;
  std::size_t length = static_cast<std::size_t>(std::min<off_t>(size, kTailBytes));
  std::string tail(length, '\0');
  if (pread(descriptor, tail.data(), length, size - static_cast<off_t>(length)) != static_cast<ssize_t>(length))
    fail("cannot read", name);
  errno = 0;
  if (tail.back() != '\n') fail("half a row at the end of", name);
  std::string_view text(tail.data(), tail.size() - 1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::size_t start = text.rfind('\n');
  std::string_view last_row = start == std::string_view::npos ? text : text.substr(start + 1);
  if (last_row.empty()) fail("an empty line at the end of", name);
  std::optional<std::int64_t> time = parse_timestamp(calendar, first_field(last_row));
  if (time && (!last_time_ || *time > *last_time_)) last_time_ = time;
}

void RecordFiles::append_game(std::string_view game_row, std::string_view first_round_row) {
  append(game_row, first_round_row);
}

void RecordFiles::append_round(std::string_view round_row) { append({}, round_row); }

void RecordFiles::append(std::string_view game_row, std::string_view round_row) {
  SignalsHeld held;
  errno = 0;
  if (!lock_file(games_, LockKind::kExclusive)) fail("cannot lock", kGames);
  off_t games_size = file_size(games_, kGames);
  off_t rounds_size = file_size(rounds_, kRounds);
  errno = 0;
  const char* failed = nullptr;
  if (!game_row.empty() && !write_whole(games_, game_row)) failed = kGames;
  else if (!write_whole(rounds_, round_row)) failed = kRounds;
  if (failed != nullptr) {
    int error = errno;
    // Take back what went in, under the lock, before any page can see it.
    bool restored = ftruncate(games_, games_size) == 0 && ftruncate(rounds_, rounds_size) == 0;
    unlock_file(games_);
    errno = error;
    fail(restored ? "cannot append to" : "cannot append to (and cannot restore)", failed);
  }
  unlock_file(games_);
}

}  // namespace oche::sim
