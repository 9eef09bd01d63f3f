// Local-time conversions for the whole request, answered from caches so that
// a million rows cost a million table look-ups rather than a million trips
// through the C library (which, with TZ unset, re-reads the zone file on every
// mktime call). Results are those of the Env's local-time functions exactly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/env.h"
#include "platform/local_time.h"

namespace oche {

using platform::LocalDateTime;

// The three-letter names of the ctime text, by weekday (Sunday 0) and by
// month (January 0). Each is a whole string literal, so data() is a C string.
inline constexpr std::array<std::string_view, 7> weekday_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline constexpr std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

class Calendar {
 public:
  // Converts through `env`, which must outlive the calendar.
  explicit Calendar(Env& env) : env_(env) {}

  // As Env::make_time: normalises `fields` and honours their is_dst.
  std::optional<std::int64_t> make_time(LocalDateTime& fields);

  // As Env::local_time.
  std::optional<LocalDateTime> local_time(std::int64_t time);

  // As Env::format_ctime.
  void format_ctime(const LocalDateTime& local, char (&text)[26]) { env_.format_ctime(local, text); }

  // The calendar time of the midnight that begins a date (month 0 to 11, day
  // within the month) and its weekday, for a date on which every time of day
  // read with `is_dst` (0 or 1) lies that many seconds after the midnight, on
  // that same date. Nothing for other dates, such as those on which the clock
  // changes or whose flag the zone does not confirm. Meant for reading many
  // times of few dates quickly.
  struct DayStart {
    std::int64_t midnight;
    int weekday;
  };
  std::optional<DayStart> plain_day(int year, int month, int day, int is_dst);

  // The ctime text of `time` ("Sun Jan 05 14:03:22 2020\n"), or false outside
  // the supported range.
  bool ctime_text(std::int64_t time, char (&text)[26]);

 private:
  // How one day converts. A day is regular when one UTC offset holds through
  // all of it; then every time of the day converts by plain arithmetic.
  // Days on which the clock changes go to the platform every time.
  struct Day {
    bool regular = false;
    std::int64_t shift = 0;   // local seconds minus calendar time, as converted
    std::int64_t offset = 0;  // the zone's UTC offset in force, for the result's fields
    int is_dst = 0;           // the daylight-saving flag in force
  };

  const Day& local_day(std::int64_t day_number, int is_dst);
  const Day& utc_day(std::int64_t day_number);

  Env& env_;
  std::unordered_map<std::int64_t, Day> local_days_;
  std::unordered_map<std::int64_t, Day> utc_days_;
  std::int64_t last_local_key_ = INT64_MIN;
  const Day* last_local_day_ = nullptr;
  std::int64_t last_utc_key_ = INT64_MIN;
  const Day* last_utc_day_ = nullptr;
};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
std::int64_t days_from_civil(std::int64_t year, int month, int day);

// The broken-down form of `seconds` counted from 1970-01-01 00:00:00 with no
// zone applied; is_dst is left 0.
LocalDateTime civil_from_seconds(std::int64_t seconds);

}  // namespace oche
