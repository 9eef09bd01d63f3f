#include "pages/statistics/player_statistics.h"

#include <unordered_map>

namespace oche {
namespace {

// The records being built, found by name. The map only speeds up the look-up;
// the vector keeps the order of first appearance.
class StatisticsList {
 public:
  // The position of the name's record, added with zero counts when new.
  std::size_t position_of(std::string_view name) {
    auto [found, added] = positions_.try_emplace(name, records_.size());
    if (added) records_.push_back(PlayerStatistics{.name = name});
    return found->second;
  }

  PlayerStatistics& operator[](std::size_t position) { return records_[position]; }

  std::vector<PlayerStatistics> take() { return std::move(records_); }

 private:
  std::vector<PlayerStatistics> records_;
  std::unordered_map<std::string_view, std::size_t> positions_;
};

void count_round(PlayerStatistics& record, const Round& round, const GameReplay::Outcome& outcome,
                 double seconds) {
  const std::uint32_t hits = round.section_count;
  for (int dart = 0; dart < round.section_count; ++dart) {
    const Section& section = round.section(dart);
    record.total_score += section.score;
    ++record.multiplier_counts[section.multiplier - 1];
  }
  if (outcome.score.bust) {
    // The darts after the busting one are never thrown.
    ++record.bust_count;
    record.throw_count += hits;
  } else if (outcome.place >= 0) {
    // A finishing round ends with its last hit: nothing after it is thrown.
    ++record.place_counts[outcome.place];
    record.throw_count += hits;
  } else {
    record.miss_count += 3 - hits;
    record.throw_count += 3;
  }
  record.section_count += hits;
  record.total_seconds += seconds;
  ++record.round_count;
}

// Adds one game to the records of its players, given in turn order. A
// round's duration is the time since the round before it in the same game,
// whoever played that, or since the game's start.
void count_game(const Game& game, std::span<PlayerStatistics* const> records) {
  for (PlayerStatistics* record : records) ++record->game_count;
  std::int64_t last_time = game.start_time;
  replay_game(game, [&](int position, const Round& round, const GameReplay::Outcome& outcome) {
    count_round(*records[position], round, outcome, static_cast<double>(round.time - last_time));
    last_time = round.time;
  });
}

}  // namespace

std::vector<PlayerStatistics> collect_player_statistics(std::span<const Game> games,
                                                        const std::optional<Period>& period) {
  StatisticsList list;
  std::array<std::size_t, kMaxPlayers> positions{};
  std::array<PlayerStatistics*, kMaxPlayers> records{};
  for (const Game& game : games) {
    if (period && !period->contains(game.start_time)) continue;
    const std::size_t player_count = game.players.size();
    // All of the game's records exist before the first pointer is taken, so
    // no later addition can move them while the game is counted.
    for (std::size_t player = 0; player < player_count; ++player)
      positions[player] = list.position_of(game.players[player].name);
    for (std::size_t player = 0; player < player_count; ++player) records[player] = &list[positions[player]];
    count_game(game, std::span(records.data(), player_count));
  }
  return list.take();
}

}  // namespace oche
