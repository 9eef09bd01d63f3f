// The calendar period filter of the statistics and chart pages: a scope
// (year, month, week or day, in local time) and the number of one period
// among the periods that contain games, oldest first.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cgi/form.h"
#include "cgi/response.h"
#include "records/calendar.h"

namespace oche {

enum class Scope { kTotal, kYear, kMonth, kWeek, kDay };

// The names of the scopes, in the order of Scope.
inline constexpr std::array<std::string_view, 5> scope_names = {"total", "year", "month", "week", "day"};

struct PeriodFilter {
  Scope scope = Scope::kTotal;
  int index = -1;  // the selected period's number; -1 when none (always for total)
};

// From its first second up to, not including, `end`.
struct Period {
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool contains(std::int64_t time) const { return time >= start && time < end; }
};

// Reads "scope" (absent: total) and, for another scope, "index" (absent: -1).
// Ends the request with 400 "Unknown scope for filtering" or "Invalid index
// for filtering".
PeriodFilter parse_period_filter(const FormData& query);

// The period of `scope` (not total) that contains `time`: a year, a month, a
// week from Monday 00:00, or a day from local midnight (23 or 25 hours when
// the clock changes). Ends the request with 500 "Failed to convert date".
Period period_bounds(Calendar& calendar, Scope scope, std::int64_t time);

// Numbers the periods of one scope that contain games, as the games come in
// order of their start times: the first game opens period 0, and a game at
// or after the end of the current period opens the next.
class PeriodNumbering {
 public:
  PeriodNumbering(Calendar& calendar, Scope scope) : calendar_(calendar), scope_(scope) {}

  // Whether a game starting at `time` lies outside the current period.
  bool opens_period(std::int64_t time) const { return number_ < 0 || time >= current_.end; }
  // Makes the period containing `time` the current one, with the next number.
  void open(std::int64_t time) {
    current_ = period_bounds(calendar_, scope_, time);
    ++number_;
  }

  int number() const { return number_; }  // -1 before the first period
  const Period& current() const { return current_; }

 private:
  Calendar& calendar_;
  Scope scope_;
  int number_ = -1;
  Period current_;
};

// Writes the label of the period of `scope` that begins at `start`: 2020,
// Jan 2020, W2, 2020 (Jan 6, 2020), Jan 12, 2020; nothing for total. A failed
// conversion ends the request with 500 "Failed to convert date".
void write_period_label(ResponseWriter& out, Calendar& calendar, Scope scope, std::int64_t start);

// Writes the filter's link parameters for a page link inside an attribute:
// "&amp;scope=week&amp;index=3"; nothing for total, no index when it is -1.
void write_period_link(ResponseWriter& out, const PeriodFilter& filter);

}  // namespace oche
