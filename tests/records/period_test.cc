#include "platform/env.h"
#include "records/period.h"

#include <gtest/gtest.h>

#include "support/capture.h"
#include "support/memory_env.h"
#include "support/failure_text.h"
#include "zone.h"

namespace oche {
namespace {

std::string filter_of(const std::string& query) {
  testing::Captured result = testing::capture_output([&] {
    const FormData form = parse_form_data(query);
    PeriodFilter filter = parse_period_filter(form);
    std::printf("%s %d", std::string(scope_names[static_cast<int>(filter.scope)]).c_str(), filter.index);
  });
  return result.exit_status == 0 ? result.output : testing::failure_text(result.output);
}

TEST(ParsePeriodFilter, ReadsScopeAndIndex) {
  struct Case {
    const char* query;
    const char* filter;
  };
  const Case cases[] = {
      {"", "total -1"},
      {"index=x&index=y", "total -1"},
      {"scope=month", "month -1"},
      {"scope=week&index=%207%20", "week 7"},
      {"scope=day&index=0", "day 0"},
      {"scope=year&index=99999999", "year 99999999"},
      {"scope=total", "400 Unknown scope for filtering"},
      {"scope=Week", "400 Unknown scope for filtering"},
      {"scope=", "400 Unknown scope for filtering"},
      {"scope=month&index=-1", "400 Invalid index for filtering"},
      {"scope=month&index=x", "400 Invalid index for filtering"},
      {"scope=month&index=123456789", "400 Invalid index for filtering"},
      {"scope=month&index=", "400 Invalid index for filtering"},
      {"scope=month&index=-+select+-", "400 Invalid index for filtering"},
      {"scope=year&scope=year", "400 Duplicate key in URL encoding"},
      {"scope=year&index=1&index=1", "400 Duplicate key in URL encoding"},
  };
  for (const Case& c : cases) EXPECT_EQ(filter_of(c.query), c.filter) << c.query;
}

std::string label(Calendar& calendar, Scope scope, std::int64_t start) {
  return testing::capture_response([&](ResponseWriter& out) { write_period_label(out, calendar, scope, start); }).output;
}

TEST(PeriodBounds, FollowTheLocalCalendar) {
  testing::ScopedZone zone("Europe/Berlin");
  Calendar calendar(process_env());
  struct Case {
    Scope scope;
    std::int64_t time;
    std::int64_t start, end;
    const char* label;
  };
  const Case cases[] = {
      {Scope::kYear, 1577790000, 1546297200, 1577833200, "2019"},                  // 2019-12-31 12:00
      {Scope::kYear, 1577876400, 1577833200, 1609455600, "2020"},                  // 2020-01-01 12:00
      {Scope::kWeek, 1577790000, 1577660400, 1578265200, "W1, 2020 (Dec 30, 2019)"},
      {Scope::kWeek, 1577876400, 1577660400, 1578265200, "W1, 2020 (Dec 30, 2019)"},
      {Scope::kWeek, 1578783599, 1578265200, 1578870000, "W2, 2020 (Jan 6, 2020)"},   // a Sunday night
      {Scope::kWeek, 1578265200, 1578265200, 1578870000, "W2, 2020 (Jan 6, 2020)"},   // Monday 00:00
      {Scope::kMonth, 1577876400, 1577833200, 1580511600, "Jan 2020"},
      {Scope::kDay, 1578783600, 1578783600, 1578870000, "Jan 12, 2020"},             // exactly midnight
      {Scope::kDay, 1578783599, 1578697200, 1578783600, "Jan 11, 2020"},
      {Scope::kDay, 1711879200, 1711839600, 1711922400, "Mar 31, 2024"},             // 23 hours
      {Scope::kDay, 1730023200, 1729980000, 1730070000, "Oct 27, 2024"},             // 25 hours
      {Scope::kWeek, 1711879200, 1711321200, 1711922400, "W13, 2024 (Mar 25, 2024)"},
      {Scope::kWeek, 1609545600, 1609110000, 1609714800, "W53, 2020 (Dec 28, 2020)"},  // 2021-01-02
  };
  for (const Case& c : cases) {
    Period period = period_bounds(calendar, c.scope, c.time);
    EXPECT_EQ(period.start, c.start) << c.label;
    EXPECT_EQ(period.end, c.end) << c.label;
    EXPECT_TRUE(period.contains(c.time)) << c.label;
    EXPECT_EQ(label(calendar, c.scope, period.start), c.label);
  }
  EXPECT_EQ(label(calendar, Scope::kTotal, 1577876400), "");
}

TEST(PeriodNumbering, NumbersOnlyPeriodsWithGames) {
  testing::ScopedZone zone("Europe/Berlin");
  Calendar calendar(process_env());
  // Jan 15 2019, twice; Mar 1 2020 at midnight and Mar 15; Apr 1 2020 at midnight.
  const std::int64_t starts[] = {1547506800, 1547506800, 1583017200, 1584226800, 1585692000};
  std::vector<int> numbers;
  std::vector<std::int64_t> period_starts;
  PeriodNumbering months(calendar, Scope::kMonth);
  for (std::int64_t start : starts) {
    if (months.opens_period(start)) {
      months.open(start);
      period_starts.push_back(months.current().start);
    }
    numbers.push_back(months.number());
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 0, 1, 1, 2}));
  EXPECT_EQ(period_starts, (std::vector<std::int64_t>{1546297200, 1583017200, 1585692000}));
}

TEST(WritePeriodLink, CarriesScopeAndIndex) {
  auto link = [](Scope scope, int index) {
    return testing::capture_response([=](ResponseWriter& out) { write_period_link(out, {scope, index}); }).output;
  };
  EXPECT_EQ(link(Scope::kDay, 0), "&amp;scope=day&amp;index=0");
  EXPECT_EQ(link(Scope::kWeek, 3), "&amp;scope=week&amp;index=3");
  EXPECT_EQ(link(Scope::kMonth, -1), "&amp;scope=month");
  EXPECT_EQ(link(Scope::kTotal, -1), "");
}

}  // namespace
}  // namespace oche
