// A data file held in memory, so that tests need no files on disk and can
// make a read, a lock or a close fail on demand. MemoryEnv serves them.
#pragma once

#include <cstddef>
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

}  // namespace oche::testing
