#include "support/memory_file.h"

#include <algorithm>
#include <cstring>


namespace oche::testing {

std::optional<std::size_t> MemoryFile::read(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), content_.size() - position_);
  if (faults_.read_at && *faults_.read_at >= position_ && *faults_.read_at < position_ + std::max<std::size_t>(count, 1))
    return std::nullopt;
  std::memcpy(buffer.data(), content_.data() + position_, count);
  position_ += count;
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
