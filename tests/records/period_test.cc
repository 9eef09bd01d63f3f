/*
 * Checks period_bounds and PeriodNumbering against a Calendar over a MemoryEnv, with the zone set
 * to Europe/Berlin in each test. The bounds cases cover years, months, weeks starting on Monday
 * and days, across a new year, week 53 and both clock changes, and times that cannot convert. The
 * numbering test feeds game start times in order and asks opens_period before each open.
 */
#include "platform/env.h"
#include "records/period.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/memory_env.h"
#include "zone.h"

namespace oche {
namespace {

TEST(PeriodBounds, FollowTheLocalCalendar) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  struct Case {
    const char* name;
    Scope scope;
    std::int64_t time;
    std::int64_t start, end;
  };
  // Each period ends where the next begins: "a second before midnight" ends at 1578783600, the
  // start of the "exactly midnight" day, and "Monday 00:00" is its own week's start. The clock
  // change days span 82800 and 90000 seconds, and their week spans 601200, an hour short of seven
  // days.
  const Case cases[] = {
      {"2019", Scope::kYear, 1577790000, 1546297200, 1577833200},  // 2019-12-31 12:00
      {"2020", Scope::kYear, 1577876400, 1577833200, 1609455600},  // 2020-01-01 12:00
      {"week over the new year, from 2019", Scope::kWeek, 1577790000, 1577660400, 1578265200},
      {"week over the new year, from 2020", Scope::kWeek, 1577876400, 1577660400, 1578265200},
      {"a Sunday night", Scope::kWeek, 1578783599, 1578265200, 1578870000},
      {"Monday 00:00", Scope::kWeek, 1578265200, 1578265200, 1578870000},
      {"January 2020", Scope::kMonth, 1577876400, 1577833200, 1580511600},
      {"exactly midnight", Scope::kDay, 1578783600, 1578783600, 1578870000},
      {"a second before midnight", Scope::kDay, 1578783599, 1578697200, 1578783600},
      {"a day of 23 hours", Scope::kDay, 1711879200, 1711839600, 1711922400},
      {"a day of 25 hours", Scope::kDay, 1730023200, 1729980000, 1730070000},
      {"a week with a clock change", Scope::kWeek, 1711879200, 1711321200, 1711922400},
      {"week 53", Scope::kWeek, 1609545600, 1609110000, 1609714800},  // 2021-01-02
  };
  for (const Case& c : cases) {
    std::optional<Period> period = period_bounds(calendar, c.scope, c.time);
    ASSERT_TRUE(period) << c.name;
    EXPECT_EQ(period->start, c.start) << c.name;
    EXPECT_EQ(period->end, c.end) << c.name;
    // contains must hold for the time that produced the bounds, including a time equal to the
    // start, as in the midnight cases.
    EXPECT_TRUE(period->contains(c.time)) << c.name;
  }
}

// Outside the supported range no conversion succeeds: the bounds are
// nothing, and the numbering stays where it was.
TEST(PeriodBounds, AreNothingWhenTheDateDoesNotConvert) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  EXPECT_EQ(period_bounds(calendar, Scope::kDay, platform::kLatestTime + 1), std::nullopt);
  EXPECT_EQ(period_bounds(calendar, Scope::kDay, -1), std::nullopt);
  // The year that begins before the earliest time the platform takes.
  EXPECT_EQ(period_bounds(calendar, Scope::kYear, 3600), std::nullopt);
  // A failed open leaves number() at -1, where a fresh numbering starts.
  PeriodNumbering days(calendar, Scope::kDay);
  EXPECT_FALSE(days.open(platform::kLatestTime + 1));
  EXPECT_EQ(days.number(), -1);
}

TEST(PeriodNumbering, NumbersOnlyPeriodsWithGames) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  Calendar calendar(env);
  // Jan 15 2019, twice; Mar 1 2020 at midnight and Mar 15; Apr 1 2020 at midnight.
  const std::int64_t starts[] = {1547506800, 1547506800, 1583017200, 1584226800, 1585692000};
  std::vector<int> numbers;
  std::vector<std::int64_t> period_starts;
  PeriodNumbering months(calendar, Scope::kMonth);
  for (std::int64_t start : starts) {
    // open is called only when opens_period reports a new month, so the repeated January start and
    // March 15 keep the number they had. The months between January 2019 and March 2020 have no
    // games and get no number, which gives 0, 0, 1, 1, 2.
    if (months.opens_period(start)) {
      ASSERT_TRUE(months.open(start));
      // current() gives the opened month's start, its first midnight, even for the mid-January
      // time.
      period_starts.push_back(months.current().start);
    }
    numbers.push_back(months.number());
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 0, 1, 1, 2}));
  EXPECT_EQ(period_starts, (std::vector<std::int64_t>{1546297200, 1583017200, 1585692000}));
}

}  // namespace
}  // namespace oche
