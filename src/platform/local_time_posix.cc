#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

namespace oche::platform {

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

bool in_range(std::int64_t time) { return time >= kEarliestTime && time <= kLatestTime; }

std::optional<std::int64_t> convert(LocalDateTime& fields) {
  std::tm tm = to_tm(fields);
  std::time_t time = std::mktime(&tm);
  if (!in_range(time)) return std::nullopt;
  fields = from_tm(tm);
  return time;
}

}  // namespace

std::optional<std::int64_t> make_time(LocalDateTime& fields) {
  if (fields.is_dst >= 0) return convert(fields);
  // The C library's own answer here depends on its previous calls, so decide
  // from the two explicit readings: the one the zone confirms; the
  // daylight-saving one for a time that occurs twice; the standard one for a
  // time that the clock skips.
  LocalDateTime standard = fields, daylight = fields;
  standard.is_dst = 0;
  daylight.is_dst = 1;
  std::optional<std::int64_t> as_standard = convert(standard);
  std::optional<std::int64_t> as_daylight = convert(daylight);
  if (as_daylight && daylight.is_dst == 1) {
    fields = daylight;
    return as_daylight;
  }
  if (as_standard) fields = standard;
  return as_standard;
}

std::optional<LocalDateTime> local_time(std::int64_t time) {
  if (!in_range(time)) return std::nullopt;
  std::time_t t = time;
  std::tm tm;
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return from_tm(tm);
}

void format_ctime(const LocalDateTime& local, char (&text)[26]) {
  static constexpr char kWeekdays[] = "SunMonTueWedThuFriSat";
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::snprintf(text, sizeof text, "%.3s %.3s %02d %02d:%02d:%02d %4d\n", kWeekdays + 3 * local.weekday,
                kMonths + 3 * local.month, local.day, local.hour, local.minute, local.second, local.year);
}

}  // namespace oche::platform
