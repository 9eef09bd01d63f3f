/*
 * Implements the process's Env on POSIX. The standard streams carry the request and the response,
 * and files of the working directory are opened through raw descriptors. Locking, starting a
 * process, the serial-port check and local time are handed to the platform helpers. PosixInputFile
 * owns one descriptor and closes it at most once, in close() or else in its destructor.
 * process_env() creates the single PosixEnv, which ignores SIGPIPE from then on.
 */
#include "platform/env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/file_lock.h"
#include "platform/local_time.h"
#include "platform/process.h"
#include "platform/serial_port.h"

namespace oche {
namespace {

// Reads that a signal interrupts are repeated; a short read is only the end.
std::optional<std::size_t> read_fully(int descriptor, std::span<char> buffer) {
  // Reads until the buffer is full or read() returns 0. For example, a 4096-byte buffer over a
  // 1000-byte rest gives 1000, and the next call gives 0. When a later read fails, the count
  // already read is dropped and nothing is returned.
  std::size_t total = 0;
  while (total < buffer.size()) {
    ssize_t count = ::read(descriptor, buffer.data() + total, buffer.size() - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int descriptor) : descriptor_(descriptor) {}
  // Skips a descriptor that close() already released, which it marks as -1.
  ~PosixInputFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::optional<std::size_t> read(std::span<char> buffer) override { return read_fully(descriptor_, buffer); }

  std::optional<std::uint64_t> size() override {
    struct stat status;
    // A negative st_size is reported as unknown rather than cast to a huge unsigned value.
    if (fstat(descriptor_, &status) != 0 || status.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  }

  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<char> buffer) override {
    std::size_t total = 0;
    while (total < buffer.size()) {
      // pread leaves the descriptor's own position alone, which is what lets several threads read
      // at once. Each pass continues at offset + total.
      ssize_t count = ::pread(descriptor_, buffer.data() + total, buffer.size() - total, static_cast<off_t>(offset + total));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return std::nullopt;
      if (count == 0) break;
      total += static_cast<std::size_t>(count);
    }
    return total;
  }

  bool lock(LockKind kind) override { return lock_file(descriptor_, kind); }

  bool close() override {
    int descriptor = descriptor_;
    // Set to -1 before closing so the destructor never closes the descriptor again, even when this
    // close fails.
    descriptor_ = -1;
    // A close that a signal interrupts has still closed the descriptor on Linux.
    return ::close(descriptor) == 0 || errno == EINTR;
  }

 private:
  int descriptor_;
};

class PosixEnv final : public Env {
 public:
  // A web server that closes the response early must not kill the program
  // with SIGPIPE: the failed write is then reported like any other.
  PosixEnv() { ::signal(SIGPIPE, SIG_IGN); }

  std::optional<std::string_view> variable(std::string_view name) override {
    // getenv needs a NUL-terminated name, hence the temporary string. The returned view points
    // into the environment itself.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
  }

  std::optional<std::size_t> read_request(std::span<char> buffer) override {
    return read_fully(STDIN_FILENO, buffer);
  }

  bool write_response(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      // A write that sends 0 bytes counts as a failure, so the loop cannot spin forever.
      if (count <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
  }

  std::unique_ptr<InputFile> open_file(std::string_view name) override {
    // Non-blocking, so that opening a FIFO does not wait for a writer; only
    // a regular file is read: a FIFO or a device could block the page forever.
    int descriptor;
    do descriptor = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    // Wrapped before the check so that the descriptor is closed when a non-regular file returns
    // nullptr.
    auto file = std::make_unique<PosixInputFile>(descriptor);
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    return file;
  }

  std::optional<FileStamp> file_stamp(std::string_view name) override {
    struct stat status;
    if (::stat(std::string(name).c_str(), &status) != 0) return std::nullopt;
    // The modification time is st_mtim's seconds times 10^9 plus its nanoseconds.
    return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::uint64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
  }

  std::int64_t current_time() override { return static_cast<std::int64_t>(std::time(nullptr)); }

  bool start_process(std::string_view application, std::string& command_line) override {
    return oche::start_process(application, command_line);
  }

  bool serial_port_exists(std::string_view name) override { return oche::serial_port_exists(name); }

  std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) override {
    return platform::make_time(fields);
  }

  std::optional<platform::LocalDateTime> local_time(std::int64_t time) override {
    return platform::local_time(time);
  }

  void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) override {
    platform::format_ctime(local, text);
  }
};

}  // namespace

// A function-local static, so it is constructed, and SIGPIPE ignored, on the first call only.
Env& process_env() {
  static PosixEnv env;
  return env;
}

}  // namespace oche
