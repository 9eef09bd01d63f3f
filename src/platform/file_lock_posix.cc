#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace oche {
namespace {

using Clock = std::chrono::steady_clock;

// flock rather than fcntl record locks for the lock itself: fcntl locks
// belong to the process, so closing any descriptor of the file, even one
// opened elsewhere in the same process, would silently drop them.
int operation(LockKind kind) { return kind == LockKind::kShared ? LOCK_SH : LOCK_EX; }

int flock_retrying(int descriptor, int op) {
  int result;
  do result = flock(descriptor, op);
  while (result != 0 && errno == EINTR);
  return result;
}

// flock hands a shared lock to every reader that asks while other readers
// hold one, so a steady stream of page loads could keep the recorder's
// exclusive lock out for as long as it lasts. A turnstile in front of the
// lock prevents that: everyone passes it on the way to the lock, readers
// together and a writer alone, and a writer stays in it until its lock is
// granted, so readers that come later wait behind it. The turnstile is an
// open-file-description record lock on one byte far beyond any data, which
// is independent of the flock lock and, like it, belongs to the open file.
constexpr off_t kTurnstileByte = off_t{1} << 40;

enum class Attempt { kTaken, kBusy, kFailed };

Attempt turnstile(int descriptor, short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = kTurnstileByte;
  region.l_len = 1;
  int result;
  do result = fcntl(descriptor, F_OFD_SETLK, &region);
  while (result != 0 && errno == EINTR);
  if (result == 0) return Attempt::kTaken;
  return errno == EAGAIN || errno == EACCES ? Attempt::kBusy : Attempt::kFailed;
}

// A reader may hold a file open for reading only, which allows only a read
// lock on the turnstile; a writer's descriptor allows the write lock.
short turnstile_type(int descriptor, LockKind kind) {
  if (kind == LockKind::kShared) return F_RDLCK;
  int mode = fcntl(descriptor, F_GETFL);
  return mode >= 0 && (mode & O_ACCMODE) != O_RDONLY ? F_WRLCK : F_RDLCK;
}

Attempt try_lock_once(int descriptor, LockKind kind) {
  if (flock_retrying(descriptor, operation(kind) | LOCK_NB) == 0) return Attempt::kTaken;
  return errno == EWOULDBLOCK ? Attempt::kBusy : Attempt::kFailed;
}

// Repeats `attempt` until it gives an answer other than busy or the deadline
// passes. Short pauses at first: most holders let go within milliseconds.
template <typename Try>
Attempt retry_until(Clock::time_point deadline, Try attempt) {
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    Attempt result = attempt();
    if (result != Attempt::kBusy || Clock::now() >= deadline) return result;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
}

}  // namespace

bool lock_file(std::FILE* file, LockKind kind) { return lock_file(fileno(file), kind); }

bool lock_file(int descriptor, LockKind kind) {
  const Clock::time_point deadline = Clock::now() + kLockWait;
  const short type = turnstile_type(descriptor, kind);
  if (retry_until(deadline, [&] { return turnstile(descriptor, type); }) != Attempt::kTaken) return false;
  const Attempt locked = retry_until(deadline, [&] { return try_lock_once(descriptor, kind); });
  turnstile(descriptor, F_UNLCK);
  return locked == Attempt::kTaken;
}

TryLockResult try_lock_file(int descriptor, LockKind kind) {
  switch (turnstile(descriptor, turnstile_type(descriptor, kind))) {
    case Attempt::kTaken: break;
    case Attempt::kBusy: return TryLockResult::kBusy;
    case Attempt::kFailed: return TryLockResult::kFailed;
  }
  const Attempt locked = try_lock_once(descriptor, kind);
  turnstile(descriptor, F_UNLCK);
  switch (locked) {
    case Attempt::kTaken: return TryLockResult::kTaken;
    case Attempt::kBusy: return TryLockResult::kBusy;
    case Attempt::kFailed: break;
  }
  return TryLockResult::kFailed;
}

bool unlock_file(int descriptor) { return flock_retrying(descriptor, LOCK_UN) == 0; }

}  // namespace oche
