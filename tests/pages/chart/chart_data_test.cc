// Counting one player's darts: per section, per board number and in total,
// over the whole store or one period.
#include "pages/chart/chart_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "chart_fixture.h"
#include "records/zone.h"
#include "support/failure_text.h"
#include "support/memory_env.h"

namespace oche {
namespace {

Round round_of(std::initializer_list<const char*> names) {
  Round round;
  for (const char* name : names) round.add_section(*find_section(name));
  return round;
}

// The non-zero counters as "S25:1 T20:2 | 20:2 | 3", "-" for none.
std::string counters(const ChartData& data) {
  std::string by_section, by_number;
  for (const Section& section : sections) {
    if (data.section_hits[section.index] != 0)
      by_section += " " + std::string(section.name) + ":" + std::to_string(data.section_hits[section.index]);
  }
  for (int number = 1; number <= kBoardNumberCount; ++number) {
    if (data.number_hits[number - 1] != 0)
      by_number += " " + std::to_string(number) + ":" + std::to_string(data.number_hits[number - 1]);
  }
  auto listed = [](const std::string& items) { return items.empty() ? std::string("-") : items.substr(1); };
  return listed(by_section) + " | " + listed(by_number) + " | " + std::to_string(data.total_hits);
}

TEST(CountPlayerHits, CountsEveryDartOfThatPlayerOnly) {
  const std::vector<Round> ann_rounds = {round_of({"T20", "S25", "D25"}), round_of({}), round_of({"S20", "D20"})};
  const std::vector<Round> other_rounds = {round_of({"T19"})};
  const Player players[] = {{"Bob", other_rounds}, {"Ann", ann_rounds}, {"ann", other_rounds}, {"Cy", {}}};
  const Game game{0, 301, false, players};

  struct Case {
    const char* player;
    bool found;
    const char* counted;
  };
  const Case cases[] = {
      // Bull hits count as sections and in the total, never as a number.
      {"Ann", true, "S20:1 D20:1 T20:1 S25:1 D25:1 | 20:3 | 5"},
      {"Cy", true, "- | - | 0"},  // takes part without a round
      {"ANN", false, "- | - | 0"},
      {"Ann ", false, "- | - | 0"},
      {"", false, "- | - | 0"},
  };
  for (const Case& c : cases) {
    ChartData data;
    data.player = c.player;
    bool found = false;
    count_player_hits(data, game, found);
    EXPECT_EQ(found, c.found) << c.player;
    EXPECT_EQ(counters(data), c.counted) << c.player;
  }

  // A second game adds to the same counters.
  ChartData data;
  data.player = "Ann";
  bool found = false;
  count_player_hits(data, game, found);
  count_player_hits(data, game, found);
  EXPECT_EQ(counters(data), "S20:2 D20:2 T20:2 S25:2 D25:2 | 20:6 | 10");
}

// Runs collect_chart_data on the fixture files for `query`: the counters,
// ranges and period start, or "<status> <detail>".
std::string collect(const std::string& query) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  env.add_file("Games.csv", std::string(testing::kChartGames));
  env.add_file("Rounds.csv", std::string(testing::kChartRounds));
  return testing::result_or_failure([&] {
    const FormData form = parse_form_data(query);
    Calendar calendar(env);
    const ChartData data = collect_chart_data(env, form, calendar);
    char ranges[128];
    std::snprintf(ranges, sizeof ranges, " | sections %u-%u numbers %u-%u", data.section_range.min,
                  data.section_range.max, data.number_range.min, data.number_range.max);
    std::string shown = counters(data) + ranges;
    if (data.filter.index >= 0) shown += " | from " + std::to_string(data.period_start);
    return shown;
  });
}

TEST(CollectChartData, CountsTheSelectionWithItsRanges) {
  struct Case {
    const char* query;
    const char* collected;
  };
  const Case cases[] = {
      // The darts of a bust round count like all others.
      {"player=Ann", "T20:1 S25:1 D25:1 | 20:1 | 3 | sections 0-1 numbers 0-1"},
      {"player=Bob", "S1:1 S20:1 | 1:1 20:1 | 2 | sections 0-1 numbers 0-1"},
      // 2021-01-01 00:00 in Berlin.
      {"player=Bob&scope=year&index=1", "S20:1 | 20:1 | 1 | sections 0-1 numbers 0-1 | from 1609455600"},
      // All counters equal.
      {"player=Dee&scope=year&index=1", "- | - | 0 | sections 0-0 numbers 0-0 | from 1609455600"},
  };
  for (const Case& c : cases) EXPECT_EQ(collect(c.query), c.collected) << c.query;
}

}  // namespace
}  // namespace oche
