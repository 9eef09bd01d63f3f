// The statistics columns: what each cell shows and explains, and how each
// column orders two players, records without a figure included.
#include "pages/statistics/statistics_columns.h"

#include <gtest/gtest.h>

#include "support/memory_env.h"

namespace oche {
namespace {

const StatisticsColumn& column(const char* key) {
  if (key == nullptr) return statistics_columns[0];
  const StatisticsColumn* found = find_sort_column(key);
  if (found == nullptr) throw std::invalid_argument(key);
  return *found;
}

// A player who played 3 games of 3 rounds, 9 darts, 6 of them hits.
PlayerStatistics player(const char* name) {
  return {.name = name,
          .total_score = 181,
          .total_seconds = 90,
          .game_count = 3,
          .round_count = 3,
          .bust_count = 1,
          .miss_count = 3,
          .section_count = 6,
          .throw_count = 9,
          .place_counts = {2, 0, 0, 0, 0, 0, 0, 0, 1},
          .multiplier_counts = {3, 2, 1}};
}

// A player listed in a game without playing a round.
PlayerStatistics idle(const char* name) { return {.name = name, .game_count = 1}; }

// A player whose only round hit nothing.
PlayerStatistics missing(const char* name) {
  return {.name = name, .total_seconds = 4, .game_count = 1, .round_count = 1, .miss_count = 3, .throw_count = 3};
}

TEST(StatisticsColumns, WriteCellsAndTheirTooltips) {
  struct Case {
    const char* key;
    PlayerStatistics record;
    const char* cell;
    const char* title;  // nullptr for none
  };
  const Case cases[] = {
      {nullptr, player("Ann & <Bo> \"x\""), "Ann &amp; &lt;Bo&gt; \"x\"", nullptr},
      {"games", player("A"), "3", nullptr},
      {"time", player("A"), "30.0", nullptr},
      {"score", player("A"), "60.3", nullptr},
      {"double", player("A"), "33.3", nullptr},
      {"triple", player("A"), "16.7", nullptr},
      {"bust", player("A"), "33.3", nullptr},
      {"misses", player("A"), "33.3", nullptr},
      {"1st", player("A"), "66.7", nullptr},
      {"2nd", player("A"), "0.0", nullptr},
      {"9th", player("A"), "33.3", nullptr},
      {"games", idle("A"), "1", nullptr},
      {"time", idle("A"), "-", "No rounds"},
      {"score", idle("A"), "-", "No rounds"},
      {"double", idle("A"), "-", "No sections"},
      {"triple", idle("A"), "-", "No sections"},
      {"bust", idle("A"), "-", "No rounds"},
      {"misses", idle("A"), "-", "No sections and misses"},
      {"1st", idle("A"), "0.0", nullptr},
      {"time", missing("A"), "4.0", nullptr},
      {"double", missing("A"), "-", "No sections"},
      {"misses", missing("A"), "100.0", nullptr},
      {"1st", PlayerStatistics{.name = "A"}, "-", nullptr},
  };
  for (const Case& c : cases) {
    const StatisticsColumn& row = column(c.key);
    const std::string label = std::string(row.header) + " of " + c.cell;
    EXPECT_EQ(testing::capture_response([&](ResponseWriter& out) { row.write_cell(out, c.record); }).output, c.cell) << label;
    const char* title = row.cell_title(c.record);
    EXPECT_EQ(title ? std::string(title) : "<none>", c.title ? c.title : "<none>") << label;
  }
}

TEST(StatisticsColumns, OrderTwoPlayers) {
  // `record` with one counter changed.
  auto with = [](PlayerStatistics record, std::uint32_t PlayerStatistics::*counter, std::uint32_t value) {
    record.*counter = value;
    return record;
  };
  PlayerStatistics slow = player("A");
  slow.total_seconds = 91;
  PlayerStatistics scorer = player("Z");
  scorer.total_score = 200;
  PlayerStatistics never_ninth = player("A");
  never_ninth.place_counts[8] = 0;
  PlayerStatistics same_share = player("Z");  // 4 wins in 6 games, as 2 in 3
  same_share.game_count = 6;
  same_share.place_counts[0] = 4;

  struct Case {
    const char* key;
    PlayerStatistics first, second;  // `first` must come before `second`
  };
  const Case cases[] = {
      // Names by unsigned byte: upper before lower case, a prefix first,
      // space before letters, ASCII before higher bytes.
      {nullptr, player("Zoe"), player("adam")},
      {nullptr, player("Al"), player("Al B")},
      {nullptr, player("Al B"), player("Alan")},
      {nullptr, player("z"), player("\xC3\xA9")},
      {"games", player("Z"), with(player("A"), &PlayerStatistics::game_count, 2)},
      {"games", player("A"), player("B")},
      // Ascending: the smaller figure first.
      {"time", player("Z"), slow},
      {"bust", player("Z"), with(player("A"), &PlayerStatistics::bust_count, 2)},
      {"misses", player("Z"), with(player("A"), &PlayerStatistics::throw_count, 8)},
      // Descending: the larger figure first.
      {"score", scorer, player("A")},
      {"double", with(player("Z"), &PlayerStatistics::section_count, 5), player("A")},
      {"triple", player("Z"), with(player("A"), &PlayerStatistics::section_count, 7)},
      {"1st", player("Z"), with(player("A"), &PlayerStatistics::game_count, 4)},
      {"9th", player("Z"), never_ninth},
      // Equal figures fall back to the names, as the quotients compare.
      {"time", player("A"), player("B")},
      {"1st", same_share, player("ZZ")},
      // No figure sorts last in either direction, before or after the name.
      {"time", player("Z"), idle("A")},
      {"score", player("Z"), idle("A")},
      {"bust", player("Z"), idle("A")},
      {"double", player("Z"), missing("A")},
      {"misses", missing("Z"), idle("A")},
      {"1st", player("Z"), PlayerStatistics{.name = "A"}},
      // Neither has a figure: by name.
      {"time", idle("A"), idle("B")},
      {"misses", idle("A"), PlayerStatistics{.name = "B"}},
      {"double", missing("B"), idle("C")},
  };
  for (const Case& c : cases) {
    const StatisticsColumn& row = column(c.key);
    const std::string label = std::string(row.header) + ": " + std::string(c.first.name) + " before " +
                              std::string(c.second.name);
    EXPECT_EQ(row.compare(c.first, c.second), -1) << label;
    EXPECT_EQ(row.compare(c.second, c.first), 1) << label;
    EXPECT_EQ(row.compare(c.first, c.first), 0) << label;
  }
}

}  // namespace
}  // namespace oche
