// The figures darts players know, for one player over a chosen set of games:
// the 3-dart and first-9 averages, checkout percentage, highest checkout,
// best game, high scores, games played and won, and the 3-dart average over
// time. Every game is replayed by the rules; nothing here can fail on data
// that passed loading.
//
// Definitions:
// - darts of a round: 3, except a finishing round, which counts the darts it
//   lists (a bust counts 3); points of a round: its score, 0 for a bust;
// - 3-dart average: 3 x points / darts; first-9 average: the same over each
//   game's first three rounds of the player;
// - checkout %: finishing rounds / rounds that began on a score the player
//   could finish in one round under the game's rule;
// - highest checkout: the largest score finished in one round; best game:
//   the fewest darts to finish a game, per starting score;
// - 100+, 140+, 180: rounds of 100 to 139, 140 to 179 and 180 points.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "records/calendar.h"
#include "records/game.h"
#include "records/period.h"

namespace oche {

// One round in the figures' terms.
struct RoundTally {
  int before = 0;  // the player's remaining score when the round began
  int points = 0;  // the round's score; 0 for a bust
  int darts = 0;   // 3; for a finishing round the darts it lists
  int place = -1;  // the place a finishing round took (0 is 1st); -1 for other rounds

  bool finished() const { return place >= 0; }
};

// `outcome` is what replaying `round` gave (GameReplay::play).
RoundTally tally_round(const Round& round, const GameReplay::Outcome& outcome);

// Points and darts summed over rounds.
struct DartTotals {
  std::uint64_t points = 0;
  std::uint64_t darts = 0;

  void add(const RoundTally& tally) {
    points += static_cast<std::uint64_t>(tally.points);
    darts += static_cast<std::uint64_t>(tally.darts);
  }
  // 3 x points / darts; nothing without darts.
  std::optional<double> average() const {
    if (darts == 0) return std::nullopt;
    return 3.0 * static_cast<double>(points) / static_cast<double>(darts);
  }
};

// The fewest darts the player needed to finish a game of one starting score.
struct BestGame {
  int initial_score = 0;
  std::uint64_t darts = 0;

  bool operator==(const BestGame&) const = default;
};

struct PlayerFigures {
  std::uint32_t games_played = 0;  // games listing the player, with or without rounds
  std::uint32_t games_won = 0;     // games the player finished 1st
  std::uint32_t rounds = 0;
  DartTotals all;
  DartTotals first_nine;
  std::uint32_t checkout_chances = 0;  // rounds begun on a score finishable in one round
  std::uint32_t checkouts = 0;         // finishing rounds
  int highest_checkout = 0;            // 0 when the player finished no game
  std::vector<BestGame> best_games;    // one per starting score, lowest score first
  std::uint32_t scores_100 = 0;        // rounds of 100 to 139 points
  std::uint32_t scores_140 = 0;        // 140 to 179
  std::uint32_t scores_180 = 0;

  // checkouts / chances in percent; nothing without a chance.
  std::optional<double> checkout_percent() const {
    if (checkout_chances == 0) return std::nullopt;
    return 100.0 * checkouts / checkout_chances;
  }
};

// Whether `name` (exact bytes) plays in any of `games`.
bool plays_in(std::span<const Game> games, std::string_view name);

// The figures of the player named `name` over the games that start inside
// `period`, or over all games without one. `games` are the store's, oldest
// first. All zero when the player has no game there.
PlayerFigures collect_player_figures(std::span<const Game> games, std::string_view name,
                                     const std::optional<Period>& period);

// The 3-dart average of one calendar period.
struct TrendPoint {
  Period period;
  std::uint32_t games = 0;  // the player's games starting in it
  DartTotals totals;
};

// The player's 3-dart average per calendar month, or per week (from Monday)
// when the player's selected games lie less than kWeeklyTrendSpan apart.
// Only periods with games of the player are listed, oldest first.
struct Trend {
  Scope scope = Scope::kMonth;
  std::vector<TrendPoint> points;
};

inline constexpr std::int64_t kWeeklyTrendSpan = 91 * 24 * 3600;  // 13 weeks

// Ends the request with 500 "Failed to convert date" when `calendar` cannot
// convert a game's start.
Trend collect_trend(Calendar& calendar, std::span<const Game> games, std::string_view name,
                    const std::optional<Period>& period);

}  // namespace oche
