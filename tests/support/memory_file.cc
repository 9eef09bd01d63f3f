#include "support/memory_file.h"

#include <algorithm>
#include <cstring>

#include "platform/local_time.h"

namespace oche::testing {

std::optional<std::size_t> MemoryFile::read(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), content_.size() - position_);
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

void MemoryFileEnv::add_file(const std::string& name, std::string content, MemoryFile::Faults faults) {
  files_[name] = {std::move(content), faults, {}};
}

bool MemoryFileEnv::write_response(std::string_view bytes) {
  response_ += bytes;
  return true;
}

std::unique_ptr<InputFile> MemoryFileEnv::open_file(std::string_view name) {
  auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  Entry& entry = found->second;
  entry.log = {};
  return std::make_unique<MemoryFile>(entry.content, entry.faults, &entry.log);
}

std::optional<std::int64_t> MemoryFileEnv::make_time(platform::LocalDateTime& fields) {
  return platform::make_time(fields);
}

std::optional<platform::LocalDateTime> MemoryFileEnv::local_time(std::int64_t time) {
  return platform::local_time(time);
}

void MemoryFileEnv::format_ctime(const platform::LocalDateTime& local, char (&text)[26]) {
  platform::format_ctime(local, text);
}

}  // namespace oche::testing
