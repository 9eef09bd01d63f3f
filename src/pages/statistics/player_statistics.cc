/*
 * Builds per-player counts from replayed rounds. collect_player_statistics replays each selected
 * game and hands its rounds to a PlayerStatisticsCollector. The collector's add_game maps each
 * listed name to a record, and count_round adds one round's hits, busts, misses, places and
 * duration to that record. join merges a collector filled from later games into this one and then
 * empties it; take hands out the records and clears both name indexes. New names are only
 * appended, so records keep their order of first appearance.
 */
#include "pages/statistics/player_statistics.h"

namespace oche {
namespace {

// A round that busts or finishes counts no misses. For example, an ordinary round with 2 hits adds
// 1 miss and 3 throws, while a bust on the 2nd dart adds 2 throws and no miss.
void count_round(PlayerStatistics& record, const ReplayedRound& replayed, double seconds) {
  const Round& round = replayed.round;
  const std::uint32_t hits = round.section_count;
  for (int dart = 0; dart < round.section_count; ++dart) {
    const Section& section = round.section(dart);
    record.total_score += section.score;
    // The index multiplier - 1 puts single, double and triple at 0, 1 and 2.
    ++record.multiplier_counts[section.multiplier - 1];
  }
  if (replayed.bust) {
    // The darts after the busting one are never thrown.
    ++record.bust_count;
    record.throw_count += hits;
  } else if (replayed.place >= 0) {
    // A finishing round ends with its last hit: nothing after it is thrown.
    ++record.place_counts[replayed.place];
    record.throw_count += hits;
  } else {
    record.miss_count += 3 - hits;
    record.throw_count += 3;
  }
  record.section_count += hits;
  record.total_seconds += seconds;
  ++record.round_count;
}

}  // namespace

std::size_t PlayerStatisticsCollector::position_of(std::string_view name) {
  // The place of a name decides only together with its size.
  auto by_place = positions_by_place_.find(name.data());
  // Two views can start at the same byte yet differ in length, as "Ann" and "Anna" would in one
  // buffer. A pointer hit therefore counts only when the sizes match; otherwise the byte look-up
  // decides and the pointer is pointed at that record.
  if (by_place != positions_by_place_.end() && records_[by_place->second].name.size() == name.size())
    return by_place->second;
  // try_emplace keeps the existing index for a known name; only a new name gets the next slot and
  // a fresh record.
  auto [found, added] = positions_.try_emplace(name, records_.size());
  if (added) records_.push_back(PlayerStatistics{.name = name});
  positions_by_place_[name.data()] = found->second;
  return found->second;
}

// A round's duration is the time since the round before it in the same game,
// whoever played that, or since the game's start.
void PlayerStatisticsCollector::add_game(const Game& game, std::span<const ReplayedRound> rounds) {
  std::array<std::size_t, kMaxPlayers> positions{};
  for (std::size_t player = 0; player < game.players.size(); ++player) {
    positions[player] = position_of(game.players[player].name);
    ++records_[positions[player]].game_count;
  }
  std::int64_t last_time = game.start_time;
  for (const ReplayedRound& replayed : rounds) {
    // The first round is timed from game.start_time: a start at 100 with rounds at 130 and 160
    // gives 30 seconds each.
    count_round(records_[positions[replayed.position]], replayed, static_cast<double>(replayed.round.time() - last_time));
    last_time = replayed.round.time();
  }
}

void PlayerStatisticsCollector::join(PlayerStatisticsCollector& later) {
  // Sums of whole numbers below 2^53 are exact in any order.
  constexpr double kExactLimit = 9007199254740992.0;
  for (const PlayerStatistics& part : later.records_) {
    PlayerStatistics& record = records_[position_of(part.name)];
    exact_ = exact_ && record.total_seconds + part.total_seconds < kExactLimit;
    record.total_score += part.total_score;
    record.total_seconds += part.total_seconds;
    record.game_count += part.game_count;
    record.round_count += part.round_count;
    record.bust_count += part.bust_count;
    record.miss_count += part.miss_count;
    record.section_count += part.section_count;
    record.throw_count += part.throw_count;
    for (int place = 0; place < kMaxPlayers; ++place) record.place_counts[place] += part.place_counts[place];
    for (int ring = 0; ring < 3; ++ring) record.multiplier_counts[ring] += part.multiplier_counts[ring];
  }
  exact_ = exact_ && later.exact_;
  // Clears later's indexes and moves its records out, leaving it empty.
  later.take();
}

std::vector<PlayerStatistics> PlayerStatisticsCollector::take() {
  positions_.clear();
  positions_by_place_.clear();
  return std::move(records_);
}

std::vector<PlayerStatistics> collect_player_statistics(std::span<const Game> games,
                                                        const std::optional<Period>& period) {
  PlayerStatisticsCollector collector;
  std::vector<ReplayedRound> rounds;
  for (const Game& game : games) {
    if (period && !period->contains(game.start_time)) continue;
    rounds.clear();
    replay_game(game, [&](int position, const Round& round, const GameReplay::Outcome& outcome) {
      rounds.push_back({round, static_cast<std::uint8_t>(position), outcome.score.bust,
                        static_cast<std::int8_t>(outcome.place)});
    });
    collector.add_game(game, rounds);
  }
  return collector.take();
}

}  // namespace oche
