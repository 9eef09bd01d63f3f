/*
 * Computes a player's figures and average trend by replaying games through replay_game and turning
 * each of the player's rounds into a RoundTally. collect_player_figures walks the player's games
 * in a period, then each game's rounds, and adds each tally to a PlayerFigures through count_round
 * and keep_best_game. collect_trend makes two passes over the same games. The first finds the span
 * of start times to choose weekly or monthly points, and the second opens a point per period and
 * sums the tallies into it.
 */
#include "pages/player/player_figures.h"

#include <algorithm>

#include "cgi/failure.h"
#include "pages/live/checkout.h"

namespace oche {
namespace {

// Rounds of the first-9 average: each game's first three of the player.
constexpr int kFirstNineRounds = 3;
constexpr int kMaxRoundScore = 180;

// The player's position in `game`, or -1.
int position_in(const Game& game, std::string_view name) {
  for (std::size_t position = 0; position < game.players.size(); ++position) {
    // With a name listed twice in one game, the first position is used.
    if (game.players[position].name == name) return static_cast<int>(position);
  }
  return -1;
}

// Calls `visit(game, position)` for each game inside `period` (all without
// one) that lists the player, oldest first.
template <typename Visit>
void for_each_player_game(std::span<const Game> games, std::string_view name, const std::optional<Period>& period,
                          Visit visit) {
  for (const Game& game : games) {
    if (period && !period->contains(game.start_time)) continue;
    const int position = position_in(game, name);
    if (position >= 0) visit(game, position);
  }
}

// Calls `visit(tally, round_number)` for the player's rounds of `game` in
// the order played, round_number counting from 0.
template <typename Visit>
void for_each_player_round(const Game& game, int player, Visit visit) {
  int round_number = 0;
  // round_number counts only the chosen player's rounds, in the order the replay plays them, so 0
  // to 2 are that player's first three.
  replay_game(game, [&](int position, const Round& round, const GameReplay::Outcome& outcome) {
    if (position == player) visit(tally_round(round, outcome), round_number++);
  });
}

void count_round(PlayerFigures& figures, const RoundTally& tally, int round_number, bool double_out) {
  ++figures.rounds;
  figures.all.add(tally);
  if (round_number < kFirstNineRounds) figures.first_nine.add(tally);
  // A round is a checkout chance when its starting score could be finished with three darts under
  // the game's out rule, whether or not it was.
  if (can_check_out(tally.before, double_out, 3)) ++figures.checkout_chances;
  if (tally.finished()) {
    ++figures.checkouts;
    if (tally.place == 0) ++figures.games_won;
    // A checkout's size is the score the round began on, because a finishing round scores exactly
    // what was left.
    figures.highest_checkout = std::max(figures.highest_checkout, tally.before);
  }
  // The bands are exclusive. 180 counts only in scores_180, 140 to 179 in scores_140, 100 to 139
  // in scores_100, and lower scores in none.
  if (tally.points == kMaxRoundScore) ++figures.scores_180;
  else if (tally.points >= 140) ++figures.scores_140;
  else if (tally.points >= 100) ++figures.scores_100;
}

void keep_best_game(std::vector<BestGame>& best, int initial_score, std::uint64_t darts) {
  // best_games stays sorted by starting score. A matching score keeps the smaller dart count, and
  // a new score is inserted where it keeps the order. Adding 501 in 45 darts to {301: 30, 701: 60}
  // places it between the two.
  auto found = std::lower_bound(best.begin(), best.end(), initial_score,
                                [](const BestGame& game, int score) { return game.initial_score < score; });
  if (found != best.end() && found->initial_score == initial_score) found->darts = std::min(found->darts, darts);
  else best.insert(found, {initial_score, darts});
}

}  // namespace

RoundTally tally_round(const Round& round, const GameReplay::Outcome& outcome) {
  RoundTally tally;
  tally.place = outcome.place;
  if (!outcome.score.bust) {
    for (int dart = 0; dart < round.section_count; ++dart) tally.points += round.section(dart).score;
  }
  // The starting score is rebuilt from what remained. Scoring 40 from 60 leaves 20, and 20 + 40
  // gives 60. A bust adds 0 points.
  tally.before = outcome.score.after + tally.points;
  // Only a finishing round counts the darts it lists, so a bust or an ordinary round always counts
  // 3.
  tally.darts = tally.finished() ? round.section_count : 3;
  return tally;
}

bool plays_in(std::span<const Game> games, std::string_view name) {
  return std::any_of(games.begin(), games.end(), [name](const Game& game) { return position_in(game, name) >= 0; });
}

PlayerFigures collect_player_figures(std::span<const Game> games, std::string_view name,
                                     const std::optional<Period>& period) {
  PlayerFigures figures;
  for_each_player_game(games, name, period, [&](const Game& game, int player) {
    ++figures.games_played;
    std::uint64_t darts = 0;
    bool finished = false;
    for_each_player_round(game, player, [&](const RoundTally& tally, int round_number) {
      count_round(figures, tally, round_number, game.double_out);
      darts += static_cast<std::uint64_t>(tally.darts);
      // Only the player's last round decides whether the game was finished, and only finished
      // games can become a best game.
      finished = tally.finished();
    });
    if (finished) keep_best_game(figures.best_games, game.initial_score, darts);
  });
  return figures;
}

Trend collect_trend(Calendar& calendar, std::span<const Game> games, std::string_view name,
                    const std::optional<Period>& period) {
  Trend trend;
  std::optional<std::int64_t> first, last;
  for_each_player_game(games, name, period, [&](const Game& game, int) {
    if (!first) first = game.start_time;
    last = game.start_time;
  });
  if (!first) return trend;
  // The span is between the first and last selected start. Games 60 days apart give weekly points,
  // and games 100 days apart give monthly ones.
  trend.scope = *last - *first < kWeeklyTrendSpan ? Scope::kWeek : Scope::kMonth;
  PeriodNumbering numbering(calendar, trend.scope);
  for_each_player_game(games, name, period, [&](const Game& game, int player) {
    if (numbering.opens_period(game.start_time)) {
      // A game that does not open a new period is added to the point opened last.
      if (!numbering.open(game.start_time)) fail_internal("Failed to convert date");
      trend.points.push_back({numbering.current(), 0, {}});
    }
    TrendPoint& point = trend.points.back();
    ++point.games;
    for_each_player_round(game, player, [&](const RoundTally& tally, int) { point.totals.add(tally); });
  });
  return trend;
}

}  // namespace oche
