// The calendar period filter of the statistics and chart pages: a scope
// (year, month, week or day, in local time) and the number of one period
// among the periods that contain games, oldest first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The period of `scope` (not total) that contains `time`: a year, a month, a
// week from Monday 00:00, or a day from local midnight (23 or 25 hours when
// the clock changes). Nothing when a local-time conversion fails (a time
// outside the supported range).
std::optional<Period> period_bounds(Calendar& calendar, Scope scope, std::int64_t time);

// Numbers the periods of one scope that contain games, as the games come in
// order of their start times: the first game opens period 0, and a game at
// or after the end of the current period opens the next.
class PeriodNumbering {
 public:
  PeriodNumbering(Calendar& calendar, Scope scope) : calendar_(calendar), scope_(scope) {}

  // Whether a game starting at `time` lies outside the current period.
  bool opens_period(std::int64_t time) const { return number_ < 0 || time >= current_.end; }
  // Makes the period containing `time` the current one, with the next number.
  // False, with nothing changed, when its bounds cannot be converted.
  [[nodiscard]] bool open(std::int64_t time) {
    std::optional<Period> period = period_bounds(calendar_, scope_, time);
    if (!period) return false;
    current_ = *period;
    ++number_;
    return true;
  }

  int number() const { return number_; }  // -1 before the first period
  const Period& current() const { return current_; }

 private:
  Calendar& calendar_;
  Scope scope_;
  int number_ = -1;
  Period current_;
};

}  // namespace oche
