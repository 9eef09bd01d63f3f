// Data files held in memory, and an Env that serves them, so that tests of
// the records need no files on disk and can make a read, a lock or a close
// fail on demand.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace oche::testing {

class MemoryFile final : public InputFile {
 public:
  struct Faults {
    // A read whose range would take in the byte at this offset fails; the
    // bytes before it come only through reads that end before it.
    std::optional<std::size_t> read_at;
    bool lock = false;   // lock() refuses
    bool close = false;  // close() reports a failure
    bool sequential_only = false;  // no size() and read_at(), as on a platform without them

    static Faults read_fails_at(std::size_t offset) {
      Faults faults;
      faults.read_at = offset;
      return faults;
    }
    static Faults lock_fails() {
      Faults faults;
      faults.lock = true;
      return faults;
    }
    static Faults close_fails() {
      Faults faults;
      faults.close = true;
      return faults;
    }
    static Faults read_in_order_only() {
      Faults faults;
      faults.sequential_only = true;
      return faults;
    }
    // Both sets of faults.
    Faults operator|(const Faults& other) const {
      return {read_at ? read_at : other.read_at, lock || other.lock, close || other.close,
              sequential_only || other.sequential_only};
    }
  };

  // What was done with the file: kept outside it, so that a test can look
  // after its user has dropped it.
  struct Log {
    std::optional<LockKind> lock;  // the lock granted
    bool closed = false;           // close() was called
  };

  // Serves `content`, which must outlive the file. `log` may be null.
  MemoryFile(std::string_view content, Faults faults, Log* log) : content_(content), faults_(faults), log_(log) {}

  std::optional<std::size_t> read(std::span<char> buffer) override;
  // Offered unless `sequential_only` (then the defaults: read in order only).
  std::optional<std::uint64_t> size() override;
  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<char> buffer) override;
  bool lock(LockKind kind) override;
  bool close() override;

 private:
  std::string_view content_;
  Faults faults_;
  Log* log_;
  std::size_t position_ = 0;
};

// An Env whose working directory holds the files added to it, each opened as
// a fresh MemoryFile. Local time is the platform's in the zone TZ names, so a
// test sets TZ (tests/records/zone.h). Nothing else of the Env is there: no
// variables, an empty request, a response that is kept, no process, no port.
class MemoryFileEnv final : public Env {
 public:
  void add_file(const std::string& name, std::string content, MemoryFile::Faults faults = {});
  // The log of a file added before; empty until the file is opened.
  const MemoryFile::Log& log(const std::string& name) const { return files_.at(name).log; }

  const std::string& response() const { return response_; }

  std::optional<std::string_view> variable(std::string_view) override { return std::nullopt; }
  std::optional<std::size_t> read_request(std::span<char>) override { return 0; }
  bool write_response(std::string_view bytes) override;
  std::unique_ptr<InputFile> open_file(std::string_view name) override;
  bool start_process(std::string_view, std::string&) override { return false; }
  bool serial_port_exists(std::string_view) override { return false; }
  std::optional<std::int64_t> make_time(platform::LocalDateTime& fields) override;
  std::optional<platform::LocalDateTime> local_time(std::int64_t time) override;
  void format_ctime(const platform::LocalDateTime& local, char (&text)[26]) override;

 private:
  struct Entry {
    std::string content;
    MemoryFile::Faults faults;
    MemoryFile::Log log;
  };
  std::map<std::string, Entry, std::less<>> files_;
  std::string response_;
};

}  // namespace oche::testing
