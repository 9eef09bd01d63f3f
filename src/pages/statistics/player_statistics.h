// Per-player counts and sums over a chosen set of games, recovered by
// replaying each game by the rules: which rounds busted, how many darts
// missed, who finished on which place and how long each round took. Every
// figure of the statistics table is derived from these records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/game.h"
#include "records/period.h"

namespace oche {

struct PlayerStatistics {
  // The name as the store holds it, not copied: valid while the GameStore
  // object lives (release_game_store does not end it).
  std::string_view name;
  // Every section hit, bust rounds included. Wider than the figures need, so
  // that no file, however long, can overflow it.
  std::int64_t total_score = 0;
  double total_seconds = 0;      // the rounds' durations summed
  std::uint32_t game_count = 0;  // games listing the player, with or without rounds
  std::uint32_t round_count = 0;
  std::uint32_t bust_count = 0;
  std::uint32_t miss_count = 0;     // darts of unfinished, non-bust rounds that hit nothing
  std::uint32_t section_count = 0;  // darts that hit a section, bust rounds included
  std::uint32_t throw_count = 0;    // section_count + miss_count
  std::array<std::uint32_t, kMaxPlayers> place_counts{};  // games finished 1st to 9th
  std::array<std::uint32_t, 3> multiplier_counts{};       // sections hit as single, double, triple
};

// One record per distinct player name (exact bytes: names differing in case
// are different players) of the games inside `period`, or of all games when
// there is none; in order of first appearance, games oldest first and players
// in turn order. Empty when no game is selected. `games` must have passed the
// replay checks of loading, so nothing here can fail on the data.
std::vector<PlayerStatistics> collect_player_statistics(std::span<const Game> games,
                                                        const std::optional<Period>& period);

// The records built game by game from rounds that a replay has met already,
// as loading meets them (LoadObserver), so that they need no replay of their
// own. Adding the same games as collect_player_statistics() selects gives
// the same records.
class PlayerStatisticsCollector {
 public:
  // Adds `game`, whose rounds in the order played, with their outcomes, are
  // `rounds`. The names must outlive the collector and its records.
  void add_game(const Game& game, std::span<const ReplayedRound> rounds);

  // Adds what `later` gathered from games that came after this one's, as if
  // they had been added here; `later` is left empty.
  void join(PlayerStatisticsCollector& later);

  // Whether the records are what adding the games one by one here would
  // have given. Joined sums of seconds are, while they stay whole numbers
  // that a double holds exactly.
  bool exact() const { return exact_; }

  // The records in order of first appearance; the collector is left empty.
  std::vector<PlayerStatistics> take();

 private:
  std::size_t position_of(std::string_view name);

  std::vector<PlayerStatistics> records_;
  // By the name's bytes, and before that by where they lie: a store keeps
  // one copy of each name, so most look-ups end at the cheaper key.
  std::unordered_map<std::string_view, std::size_t> positions_;
  std::unordered_map<const char*, std::size_t> positions_by_place_;
  bool exact_ = true;
};

}  // namespace oche
