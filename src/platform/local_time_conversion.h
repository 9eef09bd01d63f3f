// The one conversion each platform supplies for local_time.cc, which builds
// make_time on it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/local_time.h"

namespace oche::platform {

inline bool in_supported_range(std::int64_t time) { return time >= kEarliestTime && time <= kLatestTime; }

// As make_time for `is_dst` 0 or 1 only: the fields read as standard or as
// daylight-saving time, whatever the zone says of that instant.
std::optional<std::int64_t> convert_flagged(LocalDateTime& fields);

}  // namespace oche::platform
