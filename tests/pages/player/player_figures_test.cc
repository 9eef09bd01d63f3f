// The player figures against hand-computed cases: busts, a finish on the
// first dart, a game the player did not finish, single-out and double-out
// games, checkout chances, best games and high scores; and the trend.
#include "pages/player/player_figures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "records/zone.h"
#include "support/game_list.h"
#include "support/memory_env.h"

namespace oche {
namespace {

using testing::GameList;

constexpr std::int64_t kStart = 1704564000;  // Sat Jan 06 2024 19:00 in Berlin

// Game A, 101 single out: Ann scores 81, then finishes 20 with her first
// dart. Bob scores 45 and 40, busts on his second dart from 16 (S10 S10),
// and finishes 2nd with D8.
// Game B, 501 double out: Ann throws 180, 177 and 100, then finishes 44 with
// S4 D20. Cy never finishes: 3 points, one dart of 5, a round of no dart.
// Game C, 40 double out: Ann leaves 2, Dee finishes with her very first dart
// (D20), Ann busts by leaving 1 and then finishes 2nd with D1.
// Game D, 101 single out: Bob busts with his second dart; the game stops
// before Ann, listed second, throws.
GameList sample_games() {
  GameList list;
  list.add(kStart, 101, false,
           {{"Ann", {"+30 T20 S20 S1", "+90 S20"}},
            {"Bob", {"+60 S20 S20 S5", "+120 S20 S20", "+150 S10 S10", "+180 D8"}}});
  list.add(kStart + 1000, 501, true,
           {{"Ann", {"+10 T20 T20 T20", "+30 T20 T20 T19", "+50 T20 S20 S20", "+70 S4 D20"}},
            {"Cy", {"+20 S1 S1 S1", "+40 S5", "+60"}}});
  list.add(kStart + 2000, 40, true, {{"Ann", {"+10 S20 S10 S8", "+30 S1", "+40 D1"}}, {"Dee", {"+20 D20"}}});
  list.add(kStart + 3000, 101, false, {{"Bob", {"+10 T20 T20"}}, {"Ann", {}}});
  return list;
}

std::string average(const DartTotals& totals) {
  const std::optional<double> value = totals.average();
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *value);
  return text;
}

// "g<played> w<won> r<rounds> p<points>/<darts> avg <3-dart> f9 <first 9>
// co <checkouts>/<chances> hi <highest> best <score>:<darts>... t <100+>/<140+>/<180>"
std::string describe(const PlayerFigures& figures) {
  std::string text = "g" + std::to_string(figures.games_played) + " w" + std::to_string(figures.games_won) + " r" +
                     std::to_string(figures.rounds) + " p" + std::to_string(figures.all.points) + "/" +
                     std::to_string(figures.all.darts) + " avg " + average(figures.all) + " f9 " +
                     average(figures.first_nine) + " co " + std::to_string(figures.checkouts) + "/" +
                     std::to_string(figures.checkout_chances) + " hi " + std::to_string(figures.highest_checkout) +
                     " best";
  for (const BestGame& best : figures.best_games)
    text += " " + std::to_string(best.initial_score) + ":" + std::to_string(best.darts);
  return text + " t " + std::to_string(figures.scores_100) + "/" + std::to_string(figures.scores_140) + "/" +
         std::to_string(figures.scores_180);
}

TEST(CollectPlayerFigures, MatchesHandComputedFigures) {
  const GameList list = sample_games();
  struct Case {
    const char* name;
    std::optional<Period> period;
    const char* figures;
  };
  const Case cases[] = {
      // A: 81 + 20 in 3 + 1 darts (the finish counts its one dart); both
      // rounds began on a score one round finishes (101 = T20 T7 S20).
      // B: 180 + 177 + 100 + 44 in 11 darts, first 9: 457 in 9; chances at
      // 144 and 44. C: 38 + 0 (bust) + 2 in 7 darts; chances at 40, 2 and 2.
      // D: listed without a round. 3 x 642 / 22 = 87.545; first 9:
      // 3 x (101 + 457 + 40) / (4 + 9 + 7) = 89.70.
      {"Ann", std::nullopt,
       "g4 w2 r9 p642/22 avg 87.55 f9 89.70 co 3/7 hi 44 best 40:7 101:4 501:11 t 1/1/1"},
      // A: 45 + 40 + 0 (bust, 3 darts) + 16 (one dart) = 101 in 10 darts,
      // every round a chance under single out; D: a bust, a chance at 101.
      // First 9: (45 + 40 + 0 + 0) in 12 darts.
      {"Bob", std::nullopt, "g2 w0 r5 p101/13 avg 23.31 f9 21.25 co 1/5 hi 16 best 101:10 t 0/0/0"},
      // Unfinished: every round counts 3 darts, no chance from 501.
      {"Cy", std::nullopt, "g1 w0 r3 p8/9 avg 2.67 f9 2.67 co 0/0 hi 0 best t 0/0/0"},
      // Finished with the first dart: one dart, 40 points.
      {"Dee", std::nullopt, "g1 w1 r1 p40/1 avg 120.00 f9 120.00 co 1/1 hi 40 best 40:1 t 0/0/0"},
      // Games B and C only: a game at the period's end is outside it.
      {"Ann", Period{kStart + 1000, kStart + 3000},
       "g2 w1 r7 p541/18 avg 90.17 f9 93.19 co 2/5 hi 44 best 40:7 501:11 t 1/1/1"},
      {"Dee", Period{kStart, kStart + 2000}, "g0 w0 r0 p0/0 avg - f9 - co 0/0 hi 0 best t 0/0/0"},
      // Names are exact bytes.
      {"ann", std::nullopt, "g0 w0 r0 p0/0 avg - f9 - co 0/0 hi 0 best t 0/0/0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(collect_player_figures(list.games(), c.name, c.period)), c.figures) << c.name;
}

TEST(CollectPlayerFigures, KeepsTheFewestDartsPerStartingScore) {
  GameList list;
  // 101 single out in 5 darts, then in 4, then in 5; 41 double out in 2.
  list.add(kStart, 101, false, {{"Ann", {"+1 T20 S20", "+2 S20 S1"}}});
  list.add(kStart + 10, 101, false, {{"Ann", {"+1 T20 S20 S20 ", "+2 S1"}}});
  list.add(kStart + 20, 101, false, {{"Ann", {"+1 T20 S1 S20", "+2 S10 S10"}}});
  list.add(kStart + 30, 41, true, {{"Ann", {"+1 S1 D20"}}});
  const PlayerFigures figures = collect_player_figures(list.games(), "Ann", std::nullopt);
  EXPECT_EQ(figures.best_games, (std::vector<BestGame>{{41, 2}, {101, 4}}));
  EXPECT_EQ(figures.games_won, 4u);
  EXPECT_EQ(figures.highest_checkout, 41);
}

TEST(TallyRound, CountsPointsAndDartsOfEveryKindOfRound) {
  struct Case {
    const char* round;
    int before;
    bool double_out;
    int points;
    int darts;
  };
  const Case cases[] = {
      {"+0 T20 T20 T20", 501, true, 180, 3},
      {"+0 S5", 501, true, 5, 3},           // two darts missed
      {"+0", 501, true, 0, 3},              // no dart scored
      {"+0 S20 S20", 40, true, 0, 3},       // leaves 0 without a double: bust
      {"+0 S19", 20, true, 0, 3},           // leaves 1: bust
      {"+0 T20", 50, false, 0, 3},          // below 0: bust
      {"+0 D20", 40, true, 40, 1},          // finished with the first dart
      {"+0 S10 D5", 20, true, 20, 2},
      {"+0 S1 S1 S1", 3, false, 3, 3},
  };
  for (const Case& c : cases) {
    GameList list;
    list.add(kStart, c.before, c.double_out, {{"Ann", {c.round}}});
    const Game& game = list.games()[0];
    RoundTally tally;
    replay_game(game, [&](int, const Round& round, const GameReplay::Outcome& outcome) {
      tally = tally_round(round, outcome);
    });
    EXPECT_EQ(tally.points, c.points) << c.round << " from " << c.before;
    EXPECT_EQ(tally.darts, c.darts) << c.round << " from " << c.before;
    EXPECT_EQ(tally.before, c.before) << c.round << " from " << c.before;
  }
}

class CollectTrend : public ::testing::Test {
 protected:
  testing::ScopedZone zone_{"Europe/Berlin"};
  testing::MemoryEnv env_;
  Calendar calendar_{env_};
};

constexpr std::int64_t kDay = 24 * 3600;

// "<scope> <period start as local date>:<games>:<average>..."
std::string describe(Calendar& calendar, const Trend& trend) {
  std::string text = trend.scope == Scope::kWeek ? "week" : "month";
  for (const TrendPoint& point : trend.points) {
    const std::optional<LocalDateTime> start = calendar.local_time(point.period.start);
    char piece[64];
    std::snprintf(piece, sizeof piece, " %04d-%02d-%02d:%u:%s", start->year, start->month + 1, start->day,
                  point.games, average(point.totals).c_str());
    text += piece;
  }
  return text;
}

TEST_F(CollectTrend, AveragesPerMonthOrPerWeekOverShortSpans) {
  GameList list;
  // Sat Jan 6, Mon Jan 8 and Tue Jan 16 2024, then Apr 20 2024 (about 15
  // weeks after the first).
  list.add(kStart, 101, false, {{"Ann", {"+1 T20 S1"}}, {"Bob", {"+2 S1"}}});
  list.add(kStart + 2 * kDay, 101, false, {{"Ann", {"+1 S20"}}});
  list.add(kStart + 10 * kDay, 101, false, {{"Bob", {"+1 S20"}}, {"Ann", {}}});
  list.add(kStart + 105 * kDay, 60, true, {{"Ann", {"+1 S20 D20"}}});
  EXPECT_EQ(describe(calendar_, collect_trend(calendar_, list.games(), "Ann", std::nullopt)),
            "month 2024-01-01:3:40.50 2024-04-01:1:90.00");
  // January alone spans ten days: one point per week from Monday; the third
  // week's game has no round of Ann's.
  EXPECT_EQ(describe(calendar_,
                     collect_trend(calendar_, list.games(), "Ann", Period{kStart, kStart + 20 * kDay})),
            "week 2024-01-01:1:61.00 2024-01-08:1:20.00 2024-01-15:1:-");
  EXPECT_EQ(describe(calendar_, collect_trend(calendar_, list.games(), "Cy", std::nullopt)), "month");
}

}  // namespace
}  // namespace oche
