/*
 * Computes a period's bounds by converting its local start, where fields finer than the scope keep
 * LocalDateTime's defaults, then stepping one field forward by the scope's length and converting
 * again for the end.
 */
#include "records/period.h"

namespace oche {

std::optional<Period> period_bounds(Calendar& calendar, Scope scope, std::int64_t time) {
  const std::optional<LocalDateTime> t = calendar.local_time(time);
  if (!t) return std::nullopt;
  LocalDateTime b;
  b.year = t->year;
  b.is_dst = -1;
  if (scope != Scope::kYear) b.month = t->month;
  if (scope == Scope::kWeek) b.day = t->day - (t->weekday + 6) % 7;  // back to Monday, maybe into the month before
  if (scope == Scope::kDay) b.day = t->day;

  const std::optional<std::int64_t> start = calendar.make_time(b);
  if (!start) return std::nullopt;
  // The end comes from stepping the local fields, not from adding seconds, so a 23- or 25-hour day
  // still ends at the next midnight.
  switch (scope) {
    case Scope::kYear: ++b.year; break;
    case Scope::kMonth: ++b.month; break;
    case Scope::kWeek: b.day += 7; break;
    default: ++b.day;
  }
  b.is_dst = -1;
  const std::optional<std::int64_t> end = calendar.make_time(b);
  if (!end) return std::nullopt;
  return Period{*start, *end};
}

}  // namespace oche
