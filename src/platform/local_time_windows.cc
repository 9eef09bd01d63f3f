#include "platform/local_time.h"

#include <climits>
#include <ctime>

#include "platform/local_time_conversion.h"

namespace oche::platform {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  std::int64_t era = floor_div(year, 400);
  std::int64_t year_of_era = year - era * 400;
  std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year - 719468;
}

// The fields as seconds counted from 1970-01-01 00:00:00 local time, with
// fields out of their ranges carried over.
std::int64_t local_seconds(const LocalDateTime& fields) {
  std::int64_t year = std::int64_t{fields.year} + floor_div(fields.month, 12);
  int month = static_cast<int>(fields.month - floor_div(fields.month, 12) * 12);
  std::int64_t days = days_from_civil(year, month + 1, 1) + fields.day - 1;
  return days * kDay + std::int64_t{fields.hour} * 3600 + std::int64_t{fields.minute} * 60 + fields.second;
}

// The runtime checks the year before it carries days over: it refuses 1969
// even where the carry ends in 1970, and 3001 even where the time is still
// in range (3000-12-31 24:30 passes where 3001-01-01 00:30 fails). So the
// fields go to it as day and second counts from 1970-01-01, which it carries
// over itself, and whose year it always takes. No zone is more than a day
// away from UTC, so local times further outside the range need no asking.
std::optional<std::tm> runtime_fields(const LocalDateTime& fields) {
  std::int64_t seconds = local_seconds(fields);
  if (seconds < kEarliestTime - kDay || seconds > kLatestTime + kDay) return std::nullopt;
  std::int64_t days = floor_div(seconds, kDay);
  std::tm tm{};
  tm.tm_year = 70;
  tm.tm_mon = 0;
  tm.tm_mday = static_cast<int>(1 + days);
  tm.tm_sec = static_cast<int>(seconds - days * kDay);
  tm.tm_isdst = fields.is_dst;
  return tm;
}

LocalDateTime from_tm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday,
          tm.tm_isdst > 0 ? 1 : 0};
}

}  // namespace

std::optional<std::int64_t> convert_flagged(LocalDateTime& fields) {
  std::optional<std::tm> tm = runtime_fields(fields);
  if (!tm) return std::nullopt;
  // 32-bit time_t in this runtime: only the 64-bit functions reach 3000.
  __time64_t time = _mktime64(&*tm);
  if (!in_supported_range(time)) return std::nullopt;
  fields = from_tm(*tm);
  return time;
}

std::optional<LocalDateTime> local_time(std::int64_t time) {
  if (!in_supported_range(time)) return std::nullopt;
  __time64_t t = time;
  std::tm tm;
  if (_localtime64_s(&tm, &t) != 0) return std::nullopt;
  return from_tm(tm);
}

}  // namespace oche::platform
