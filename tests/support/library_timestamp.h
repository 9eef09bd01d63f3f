// The reference for the timestamp parser: the time that sscanf with the
// timestamp format and the platform's mktime give a text, in the zone the
// process runs in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/local_time.h"

namespace oche::testing {

inline std::optional<std::int64_t> library_timestamp(const std::string& text) {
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
  platform::LocalDateTime fields{year, month_index, day, hour, minute, second, 0, 0, items == 8};
  std::optional<std::int64_t> time = platform::make_time(fields);
  if (!time || std::strcmp(weekday, kWeekdays[fields.weekday]) != 0) return std::nullopt;
  return time;
}

}  // namespace oche::testing
