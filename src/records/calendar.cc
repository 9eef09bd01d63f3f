/*
 * Converts between calendar time and local broken-down time through per-day caches. For each local
 * day under a DST flag, and for each UTC day, env_ is asked once, at the day's first and last
 * second. When both answers agree on one offset, the day is regular and later conversions inside
 * it are plain arithmetic. Other days go to env_ on every call. local_day and utc_day also
 * remember their last key, so repeated calls for one day skip the map lookup.
 */
#include "records/calendar.h"

namespace oche {
namespace {

constexpr std::int64_t kDay = 86400;

// Rounds toward minus infinity: floor_div(-1, 86400) is -1 where -1 / 86400 is 0, so an earlier
// second lands in the previous day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The fields as seconds counted from 1970-01-01 00:00:00 local time, carrying
// out-of-range fields over as mktime does.
std::int64_t local_seconds(const LocalDateTime& fields) {
  // The month carries into the year in whole years: month 13 of 2023 becomes February 2024, and
  // month -1 becomes December of the year before.
  std::int64_t year = fields.year + floor_div(fields.month, 12);
  int month = static_cast<int>(fields.month - floor_div(fields.month, 12) * 12);
  std::int64_t days = days_from_civil(year, month + 1, 1) + fields.day - 1;
  return days * kDay + std::int64_t{fields.hour} * 3600 + std::int64_t{fields.minute} * 60 + fields.second;
}

std::int64_t local_seconds_of(std::int64_t time, const LocalDateTime& local) {
  return local_seconds(local) - time;
}

int dst_flag(int is_dst) { return is_dst > 0 ? 1 : is_dst < 0 ? -1 : 0; }

bool in_range(std::int64_t time) { return time >= platform::kEarliestTime && time <= platform::kLatestTime; }

}  // namespace

// Counts in 400-year eras of 146097 days whose years begin in March. For 1970-01-01 this gives era
// 4, year of era 369, day of year 306 and day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  std::int64_t era = floor_div(year, 400);
  std::int64_t year_of_era = year - era * 400;
  std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

LocalDateTime civil_from_seconds(std::int64_t seconds) {
  std::int64_t days = floor_div(seconds, kDay);
  std::int64_t second_of_day = seconds - days * kDay;
  std::int64_t z = days + 719468;
  std::int64_t era = floor_div(z, 146097);
  std::int64_t day_of_era = z - era * 146097;
  std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  std::int64_t mp = (5 * day_of_year + 2) / 153;
  int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the era year that began the March before, so they count toward
  // the next civil year.
  std::int64_t year = year_of_era + era * 400 + (month <= 2);

  LocalDateTime fields;
  fields.year = static_cast<int>(year);
  fields.month = month - 1;
  fields.day = day;
  fields.hour = static_cast<int>(second_of_day / 3600);
  fields.minute = static_cast<int>(second_of_day / 60 % 60);
  fields.second = static_cast<int>(second_of_day % 60);
  // Day 0 was a Thursday (4). Days 3 gives 3 - 7 + 4 = 0, a Sunday, and the floor keeps negative
  // days within 0 to 6.
  fields.weekday = static_cast<int>(days - floor_div(days + 4, 7) * 7 + 4);
  fields.year_day = static_cast<int>(days - days_from_civil(year, 1, 1));
  fields.is_dst = 0;
  return fields;
}

const Calendar::Day& Calendar::local_day(std::int64_t day_number, int is_dst) {
  // Flags -1, 0 and 1 map to 0 to 2, giving each flag of a day its own key: day 10 read with -1 is
  // key 40, and with 1 it is key 42.
  std::int64_t key = day_number * 4 + (is_dst + 1);
  if (key == last_local_key_) return *last_local_day_;
  auto [entry, inserted] = local_days_.try_emplace(key);
  if (inserted) {
    // Regular when the first and the last second of the day convert a whole
    // day apart and under the same offset.
    LocalDateTime first = civil_from_seconds(day_number * kDay);
    LocalDateTime last = civil_from_seconds(day_number * kDay + kDay - 1);
    first.is_dst = last.is_dst = is_dst;
    std::optional<std::int64_t> start = env_.make_time(first);
    std::optional<std::int64_t> end = env_.make_time(last);
    Day& day = entry->second;
    if (start && end && *end - *start == kDay - 1 && first.is_dst == last.is_dst &&
        local_seconds_of(*start, first) == local_seconds_of(*end, last)) {
      // shift is the day's local midnight minus its UTC time as read under the flag, and offset is
      // what the zone shows. For a day read as daylight time in a zone at standard UTC+1, shift is
      // 7200 and offset is 3600.
      day = {true, day_number * kDay - *start, local_seconds_of(*start, first), first.is_dst};
    }
  }
  last_local_key_ = key;
  last_local_day_ = &entry->second;
  return entry->second;
}

const Calendar::Day& Calendar::utc_day(std::int64_t day_number) {
  if (day_number == last_utc_key_) return *last_utc_day_;
  auto [entry, inserted] = utc_days_.try_emplace(day_number);
  if (inserted) {
    std::int64_t start = day_number * kDay, end = start + kDay - 1;
    std::optional<LocalDateTime> first = env_.local_time(start);
    std::optional<LocalDateTime> last = env_.local_time(end);
    if (first && last && first->is_dst == last->is_dst &&
        local_seconds_of(start, *first) == local_seconds_of(end, *last)) {
      // A single offset serves as both shift and offset, since a UTC day carries no flag that
      // could disagree with the zone.
      std::int64_t offset = local_seconds_of(start, *first);
      entry->second = {true, offset, offset, first->is_dst};
    }
  }
  last_utc_key_ = day_number;
  last_utc_day_ = &entry->second;
  return entry->second;
}

std::optional<std::int64_t> Calendar::make_time(LocalDateTime& fields) {
  std::int64_t seconds = local_seconds(fields);
  // The day is the one the carried-over fields fall on, so January 32 uses the cache entry of
  // February 1.
  const Day& day = local_day(floor_div(seconds, kDay), dst_flag(fields.is_dst));
  // Days holding a clock change, or days whose ends the zone could not convert, take the
  // platform's own conversion.
  if (!day.regular) return env_.make_time(fields);
  std::int64_t time = seconds - day.shift;
  if (!in_range(time)) return std::nullopt;
  // The fields are rebuilt from the result, so the weekday and year day come back normalised.
  fields = civil_from_seconds(time + day.offset);
  fields.is_dst = day.is_dst;
  return time;
}

std::optional<Calendar::DayStart> Calendar::plain_day(int year, int month, int day, int is_dst) {
  const std::int64_t day_number = days_from_civil(year, month + 1, day);
  const Day& entry = local_day(day_number, dst_flag(is_dst));
  // With shift equal to offset the zone confirms the flag, so no time of the
  // day converts onto another date.
  if (!entry.regular || entry.shift != entry.offset) return std::nullopt;
  // Gives the UTC time of the day's local midnight, with its weekday found by the same formula as
  // in civil_from_seconds.
  return DayStart{day_number * kDay - entry.shift, static_cast<int>(day_number - floor_div(day_number + 4, 7) * 7 + 4)};
}

std::optional<LocalDateTime> Calendar::local_time(std::int64_t time) {
  if (!in_range(time)) return std::nullopt;
  const Day& day = utc_day(floor_div(time, kDay));
  if (!day.regular) return env_.local_time(time);
  LocalDateTime fields = civil_from_seconds(time + day.offset);
  fields.is_dst = day.is_dst;
  return fields;
}

bool Calendar::ctime_text(std::int64_t time, char (&text)[26]) {
  std::optional<LocalDateTime> local = local_time(time);
  if (!local) return false;
  env_.format_ctime(*local, text);
  return true;
}

}  // namespace oche
