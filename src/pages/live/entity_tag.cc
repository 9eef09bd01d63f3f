#include "pages/live/entity_tag.h"

#include <array>
#include <cstdio>

#include "platform/env.h"

namespace oche {
namespace {

// Changes whenever the page's markup changes, so that a browser holding a
// page of an older program fetches the new one.
constexpr std::uint64_t kPageVersion = 1;
constexpr std::int64_t kNanoseconds = 1000000000;

// FNV-1a, 64 bits: the tag only has to change when a stamp does.
class Hash {
 public:
  void add(std::uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
      hash_ ^= (value >> (8 * byte)) & 0xff;
      hash_ *= 0x100000001b3;
    }
  }
  void add(const FileStamp& stamp) {
    add(stamp.device);
    add(stamp.inode);
    add(stamp.size);
    add(static_cast<std::uint64_t>(stamp.modified_ns));
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325;
};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view strong_part(std::string_view tag) {
  if (tag.starts_with("W/")) tag.remove_prefix(2);
  return tag;
}

}  // namespace

std::optional<std::string> live_entity_tag(Env& env, std::int64_t now) {
  const std::optional<FileStamp> games = env.file_stamp("Games.csv");
  const std::optional<FileStamp> rounds = env.file_stamp("Rounds.csv");
  if (!games || !rounds) return std::nullopt;
  Hash hash;
  hash.add(kPageVersion);
  hash.add(*games);
  hash.add(*rounds);
  // Seconds since the last write, rounded down: a write during the current
  // second counts as no time ago.
  const std::int64_t written = rounds->modified_ns / kNanoseconds;
  const bool recent = now - written < kRecordingWindow;
  std::array<char, 32> tag;
  std::snprintf(tag.data(), tag.size(), "\"%016llx.%d\"", static_cast<unsigned long long>(hash.value()),
                recent ? 1 : 0);
  return std::string(tag.data());
}

bool none_match_holds(std::string_view header, std::string_view tag) {
  while (true) {
    const std::size_t comma = header.find(',');
    const std::string_view candidate = trim(header.substr(0, comma));
    if (candidate == "*" || (!candidate.empty() && strong_part(candidate) == strong_part(tag))) return true;
    if (comma == std::string_view::npos) return false;
    header.remove_prefix(comma + 1);
  }
}

}  // namespace oche
