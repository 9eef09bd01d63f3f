// Per-player counts recovered by replaying games: busts, misses, places and
// round durations, over all games or one period.
#include "platform/env.h"
#include "pages/statistics/player_statistics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <map>
#include <sstream>

#include "pages/load_records.h"
#include "records/zone.h"
#include "support/game_list.h"

namespace oche {
namespace {

using testing::GameList;

// "name g<games> r<rounds> s<score> t<seconds> b<busts> m<misses> h<hits>
// x<throws> S/D/T <multipliers> [places]", places as "1st:n" where non-zero.
std::string describe(const PlayerStatistics& record) {
  std::ostringstream text;
  text << record.name << " g" << record.game_count << " r" << record.round_count << " s" << record.total_score
       << " t" << record.total_seconds << " b" << record.bust_count << " m" << record.miss_count << " h"
       << record.section_count << " x" << record.throw_count << " S/D/T " << record.multiplier_counts[0] << "/"
       << record.multiplier_counts[1] << "/" << record.multiplier_counts[2];
  for (int place = 0; place < kMaxPlayers; ++place) {
    if (record.place_counts[place] != 0) text << " " << placements[place] << ":" << record.place_counts[place];
  }
  return text.str();
}

std::vector<std::string> describe(const std::vector<PlayerStatistics>& records) {
  std::vector<std::string> lines;
  for (const PlayerStatistics& record : records) lines.push_back(describe(record));
  return lines;
}

constexpr std::int64_t kStart = 1704564000;  // any time: nothing here converts to local time

// Ann finishes 1st in her second round. Bob busts on his second dart in his
// third round and finishes 2nd with one dart; his second round misses once.
// In the double-out game ann (another player than Ann) misses three darts,
// Cy finishes with the double bull, and ann then busts by leaving 1 and
// plays an unfinished round. The third game stops after Ann's first round,
// so Eve has no rounds.
GameList sample_games() {
  GameList list;
  list.add(kStart, 101, false,
           {{"Ann", {"+30 T20 S20 S1", "+90 S20"}},
            {"Bob", {"+60 S20 S20 S5", "+120 S20 S20", "+150 S10 S10", "+180 D8"}}});
  list.add(kStart + 1000, 50, true, {{"ann", {"+10", "+30 S25 S20 S4", "+45 S25 T5"}}, {"Cy", {"+20 D25"}}});
  list.add(kStart + 2000, 301, false, {{"Ann", {"+5 T20"}}, {"Eve", {}}});
  return list;
}

TEST(CollectPlayerStatistics, ReplaysEveryRoundInPlayOrder) {
  GameList list = sample_games();
  EXPECT_EQ(describe(collect_player_statistics(list.games(), std::nullopt)),
            (std::vector<std::string>{
                "Ann g2 r3 s161 t65 b0 m2 h5 x7 S/D/T 3/0/2 1st:1",
                "Bob g1 r4 s121 t120 b1 m1 h8 x9 S/D/T 7/1/0 2nd:1",
                "ann g1 r3 s89 t35 b1 m4 h5 x9 S/D/T 4/0/1",
                "Cy g1 r1 s50 t10 b0 m0 h1 x1 S/D/T 0/1/0 1st:1",
                "Eve g1 r0 s0 t0 b0 m0 h0 x0 S/D/T 0/0/0",
            }));
}

TEST(CollectPlayerStatistics, CountsOnlyTheGamesOfThePeriod) {
  GameList list = sample_games();
  auto names_in = [&](std::int64_t start, std::int64_t end) {
    std::vector<std::string> names;
    for (const PlayerStatistics& record : collect_player_statistics(list.games(), Period{start, end}))
      names.emplace_back(record.name);
    return names;
  };
  using Names = std::vector<std::string>;
  // A game at the period's start belongs to it; a game at its end does not.
  EXPECT_EQ(names_in(kStart + 1000, kStart + 2000), (Names{"ann", "Cy"}));
  EXPECT_EQ(names_in(kStart + 1, kStart + 2001), (Names{"ann", "Cy", "Ann", "Eve"}));
  EXPECT_EQ(names_in(kStart + 1, kStart + 1000), Names{});
  EXPECT_EQ(names_in(kStart, kStart + 1), (Names{"Ann", "Bob"}));
  EXPECT_TRUE(collect_player_statistics({}, std::nullopt).empty());
}

// The realistic data set, loaded from its directory under its own zone.
class SampleStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(OCHE_SOURCE_DIR) / "tests/data/sample-berlin");
    store_ = load_records(process_env(), calendar_);
    std::filesystem::current_path(previous);
  }

  testing::ScopedZone zone_{"Europe/Berlin"};
  Calendar calendar_{process_env()};
  GameStore store_;
};

// Rounds in strict rotation, players without rounds left dropping out: the
// order in which the rounds file recorded them. Loading has checked that
// order against the turn rule, so the replay must visit the same rounds.
TEST_F(SampleStore, ReplayVisitsRoundsInRotationOrder) {
  for (const Game& game : store_.games) {
    std::vector<const Round*> rotation, replayed;
    std::vector<std::size_t> next(game.players.size());
    for (bool played = true; played;) {
      played = false;
      for (std::size_t player = 0; player < game.players.size(); ++player) {
        if (next[player] == game.players[player].rounds.size()) continue;
        rotation.push_back(&game.players[player].rounds[next[player]++]);
        played = true;
      }
    }
    replay_game(game, [&](int, const Round& round, const GameReplay::Outcome&) { replayed.push_back(&round); });
    ASSERT_EQ(replayed, rotation) << game.start_time;
  }
}

// Every game lies in exactly one day, so the days' figures add up to the
// totals; and the counts agree among themselves.
TEST_F(SampleStore, DaysAddUpToTheTotals) {
  const std::vector<PlayerStatistics> totals = collect_player_statistics(store_.games, std::nullopt);
  ASSERT_FALSE(totals.empty());
  std::map<std::string_view, PlayerStatistics> sums;
  PeriodNumbering days(calendar_, Scope::kDay);
  for (const Game& game : store_.games) {
    if (!days.opens_period(game.start_time)) continue;
    ASSERT_TRUE(days.open(game.start_time));
    for (const PlayerStatistics& day : collect_player_statistics(store_.games, days.current())) {
      PlayerStatistics& sum = sums[day.name];
      sum.game_count += day.game_count;
      sum.round_count += day.round_count;
      sum.throw_count += day.throw_count;
      sum.place_counts[0] += day.place_counts[0];
      sum.total_seconds += day.total_seconds;
    }
  }
  EXPECT_GT(days.number(), 10);
  ASSERT_EQ(sums.size(), totals.size());
  for (const PlayerStatistics& total : totals) {
    const PlayerStatistics& sum = sums[total.name];
    EXPECT_EQ(sum.game_count, total.game_count) << total.name;
    EXPECT_EQ(sum.round_count, total.round_count) << total.name;
    EXPECT_EQ(sum.throw_count, total.throw_count) << total.name;
    EXPECT_EQ(sum.place_counts[0], total.place_counts[0]) << total.name;
    EXPECT_DOUBLE_EQ(sum.total_seconds, total.total_seconds) << total.name;

    EXPECT_EQ(total.throw_count, total.section_count + total.miss_count) << total.name;
    EXPECT_EQ(total.multiplier_counts[0] + total.multiplier_counts[1] + total.multiplier_counts[2],
              total.section_count)
        << total.name;
    std::uint32_t places = 0;
    for (std::uint32_t count : total.place_counts) places += count;
    EXPECT_LE(places, total.game_count) << total.name;
    EXPECT_LE(total.bust_count, total.round_count) << total.name;
  }
}

}  // namespace
}  // namespace oche
