// The local-time functions of the target platform: conversions between
// 64-bit calendar time (seconds since 1970-01-01 00:00:00 UTC) and local
// broken-down time in the zone the process runs in.
//
// They accept the target's range only, 1970-01-01 00:00:00 UTC up to
// 3000-12-31 23:59:59 UTC, so that the same data loads the same way on every
// platform.
#pragma once

#include <cstdint>
#include <optional>

namespace oche::platform {

inline constexpr std::int64_t kEarliestTime = 0;
inline constexpr std::int64_t kLatestTime = 32535215999;

// Broken-down local time. `year` is the calendar year (2024), `month` 0 to 11,
// `day` 1 to 31, `weekday` 0 (Sunday) to 6, `year_day` 0 to 365. `is_dst` is
// 1 for daylight-saving time, 0 for standard time, and -1 (on input only) to
// let the zone decide.
struct LocalDateTime {
  int year = 1970;
  int month = 0;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;
  int year_day = 0;
  int is_dst = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// Local broken-down time to calendar time, as the C library's mktime does it:
// fields out of their ranges are carried over (January 32 is February 1), the
// time is read as daylight-saving or standard time as `is_dst` says, and on
// success `fields` is rewritten as the normalised local time of the result,
// weekday and year day included. With `is_dst` -1 the zone decides: a time
// the clock shows twice is the daylight-saving one, a time it skips is read
// as standard time. Nothing when the result lies outside the supported range;
// `fields` are then unspecified.
std::optional<std::int64_t> make_time(LocalDateTime& fields);

// Calendar time to local broken-down time. Nothing outside the supported range.
std::optional<LocalDateTime> local_time(std::int64_t time);

// The ctime text of a local time as the target prints it, with the day of the
// month zero-padded: "Sun Jan 05 14:03:22 2020\n" (25 characters and a NUL).
void format_ctime(const LocalDateTime& local, char (&text)[26]);

}  // namespace oche::platform
