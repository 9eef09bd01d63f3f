/*
 * Checks three things: how a period filter is read from a query string, how the start of a period
 * is named in a pinned zone, and how a filter is written back into a link. parse_period_filter
 * reads the filter from parsed form data. write_period_label needs a Calendar over the environment
 * and the period's start time.
 */
#include "pages/period_query.h"

#include <gtest/gtest.h>

#include "support/failure_text.h"
#include "support/memory_env.h"
#include "records/zone.h"

namespace oche {
namespace {

// Gives "scope index" for a good query and the failure text, such as "400 Unknown scope for
// filtering", for a rejected one.
std::string filter_of(const std::string& query) {
  return testing::result_or_failure([&] {
    const FormData form = parse_form_data(query);
    PeriodFilter filter = parse_period_filter(form);
    return std::string(scope_names[static_cast<int>(filter.scope)]) + " " + std::to_string(filter.index);
  });
}

TEST(ParsePeriodFilter, ReadsScopeAndIndex) {
  struct Case {
    const char* query;
    const char* filter;
  };
  // Without a scope the index is never read, so even a duplicated index gives total -1; duplicates
  // are reported only for keys that are looked up. The index is trimmed of spaces, while a sign,
  // letters, an empty value or nine digits fail.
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

std::string label(Scope scope, std::int64_t start) {
  testing::MemoryEnv env;
  Calendar calendar(env);
  testing::Captured result =
      testing::capture_response(env, [&](ResponseWriter& out) { write_period_label(out, calendar, scope, start); });
  return result.exit_status == 0 ? result.output : testing::failure_text(result.output);
}

TEST(WritePeriodLabel, NamesThePeriodThatBeginsAtTheStart) {
  // Labels depend on the local zone, so the zone is pinned for the whole case list.
  testing::ScopedZone zone("Europe/Berlin");
  struct Case {
    Scope scope;
    std::int64_t start;
    const char* label;
  };
  // A week is named by its week-numbering year and number together with the date it starts, so the
  // week of Dec 30, 2019 is W1, 2020. A total scope has no label, and a time past
  // platform::kLatestTime fails with 500.
  const Case cases[] = {
      {Scope::kYear, 1546297200, "2019"},
      {Scope::kWeek, 1577660400, "W1, 2020 (Dec 30, 2019)"},
      {Scope::kWeek, 1578265200, "W2, 2020 (Jan 6, 2020)"},
      {Scope::kMonth, 1577833200, "Jan 2020"},
      {Scope::kDay, 1578783600, "Jan 12, 2020"},
      {Scope::kDay, 1711839600, "Mar 31, 2024"},
      {Scope::kWeek, 1711321200, "W13, 2024 (Mar 25, 2024)"},
      {Scope::kWeek, 1609110000, "W53, 2020 (Dec 28, 2020)"},
      {Scope::kTotal, 1577876400, ""},
      {Scope::kDay, platform::kLatestTime + 1, "500 Failed to convert date"},
  };
  for (const Case& c : cases) EXPECT_EQ(label(c.scope, c.start), c.label);
}

TEST(WritePeriodLink, CarriesScopeAndIndex) {
  auto link = [](Scope scope, int index) {
    return testing::capture_response([=](ResponseWriter& out) { write_period_link(out, {scope, index}); }).output;
  };
  // An index of -1 adds no index and a total scope adds nothing; the ampersands come escaped for
  // use inside an href.
  EXPECT_EQ(link(Scope::kDay, 0), "&amp;scope=day&amp;index=0");
  EXPECT_EQ(link(Scope::kWeek, 3), "&amp;scope=week&amp;index=3");
  EXPECT_EQ(link(Scope::kMonth, -1), "&amp;scope=month");
  EXPECT_EQ(link(Scope::kTotal, -1), "");
}

}  // namespace
}  // namespace oche
