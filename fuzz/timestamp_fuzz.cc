// The timestamp parser against the C library: whatever sscanf with the
// timestamp format and mktime accept, parse_timestamp accepts with the same
// time, and nothing else. Runs in the zone of TZ (fuzz/run.sh sets one with
// daylight saving).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/env.h"
#include "platform/local_time.h"
#include "records/calendar.h"
#include "records/games_file.h"

namespace {

std::optional<std::int64_t> library_timestamp(const std::string& text) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char weekday[4] = {}, month[4] = {}, zone[4] = {};
  int day, hour, minute, second, year;
  int items = std::sscanf(text.c_str(), "%3s %3s %2d %2d:%2d:%2d %4d %3s", weekday, month, &day, &hour, &minute,
                          &second, &year, zone);
  if (items < 7 || (items == 8 && std::strcmp(zone, "DST") != 0)) return std::nullopt;
  int month_index = 0;
  while (month_index < 12 && std::strcmp(month, kMonths[month_index]) != 0) ++month_index;
  if (month_index == 12) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month_index;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = items == 8;
  std::time_t time = std::mktime(&tm);
  if (time < oche::platform::kEarliestTime || time > oche::platform::kLatestTime) return std::nullopt;
  if (std::strcmp(weekday, kWeekdays[tm.tm_wday]) != 0) return std::nullopt;
  return time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The files' fields are C strings: a zero byte ends the text.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::strlen(text.c_str()));
  static oche::Calendar calendar(oche::process_env());
  if (oche::parse_timestamp(calendar, text) != library_timestamp(text)) std::abort();
  return 0;
}
