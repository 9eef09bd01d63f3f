/*
 * Serves a string as an input file and fails a call on demand, as its Faults ask. read moves a
 * position kept between calls, while read_at leaves that position alone. lock and close first note
 * the request in the optional Log, then report their fault.
 */
#include "support/memory_file.h"

#include <algorithm>
#include <cstring>


namespace oche::testing {

std::optional<std::size_t> MemoryFile::read(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), content_.size() - position_);
  // The range checked is at least one byte wide, so even a zero-byte read fails when it starts on
  // the fault. Example: with position 10 and read_at 15, a 4-byte read takes bytes 10 to 13 and
  // succeeds; the next read from 14 covers 15 and fails without moving the position.
  if (faults_.read_at && *faults_.read_at >= position_ && *faults_.read_at < position_ + std::max<std::size_t>(count, 1))
    return std::nullopt;
  std::memcpy(buffer.data(), content_.data() + position_, count);
  position_ += count;
  return count;
}

std::optional<std::uint64_t> MemoryFile::size() {
  if (faults_.sequential_only) return std::nullopt;
  return content_.size();
}

std::optional<std::size_t> MemoryFile::read_at(std::uint64_t offset, std::span<char> buffer) {
  if (faults_.sequential_only || offset > content_.size()) return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(offset);
  const std::size_t count = std::min(buffer.size(), content_.size() - start);
  if (faults_.read_at && *faults_.read_at >= start && *faults_.read_at < start + std::max<std::size_t>(count, 1))
    return std::nullopt;
  std::memcpy(buffer.data(), content_.data() + start, count);
  return count;
}

bool MemoryFile::lock(LockKind kind) {
  if (faults_.lock) return false;
  if (log_ != nullptr) log_->lock = kind;
  return true;
}

bool MemoryFile::close() {
  if (log_ != nullptr) log_->closed = true;
  return !faults_.close;
}

}  // namespace oche::testing
