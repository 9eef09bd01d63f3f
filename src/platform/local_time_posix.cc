/*
 * Implements the platform conversion with the C library: convert_flagged passes the fields to
 * mktime as a std::tm and reads back the normalised tm, and local_time goes through localtime_r,
 * each refusing times outside the supported range.
 */
#include "platform/local_time.h"

#include <ctime>

#include "platform/local_time_conversion.h"

namespace oche::platform {

// A 32-bit time_t ends in 2038, far short of kLatestTime.
static_assert(sizeof(std::time_t) == 8, "calendar times must be 64-bit; build with _TIME_BITS=64");

namespace {

std::tm to_tm(const LocalDateTime& fields) {
  std::tm tm{};
  tm.tm_year = fields.year - 1900;
  tm.tm_mon = fields.month;
  tm.tm_mday = fields.day;
  tm.tm_hour = fields.hour;
  tm.tm_min = fields.minute;
  tm.tm_sec = fields.second;
  tm.tm_isdst = fields.is_dst;
  return tm;
}

LocalDateTime from_tm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday,
          tm.tm_isdst > 0 ? 1 : 0};
}

}  // namespace

std::optional<std::int64_t> convert_flagged(LocalDateTime& fields) {
  std::tm tm = to_tm(fields);
  std::time_t time = std::mktime(&tm);
  // mktime reports failure as -1, which lies below kEarliestTime, so a failed conversion is
  // refused by this same check.
  if (!in_supported_range(time)) return std::nullopt;
  fields = from_tm(tm);
  return time;
}

std::optional<LocalDateTime> local_time(std::int64_t time) {
  if (!in_supported_range(time)) return std::nullopt;
  std::time_t t = time;
  std::tm tm;
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return from_tm(tm);
}

}  // namespace oche::platform
