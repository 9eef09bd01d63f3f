// One simulated game, played round by round in the order of the turn rule.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "random.h"
#include "records/game.h"

namespace oche::sim {

struct MatchPlayer {
  std::string_view name;
  double spread = 20;  // millimetres; smaller is better
};

struct MatchSettings {
  int initial_score = 501;
  bool double_out = true;
  std::span<const MatchPlayer> players;  // 1 to 9, in turn order, names unique
  // The game stops after this many rounds even if players have not finished,
  // as when they give up; it always stops after kMaxRoundsPerPlayer rounds
  // per player.
  int round_limit = kUnlimited;

  static constexpr int kUnlimited = 1 << 30;
  static constexpr int kMaxRoundsPerPlayer = 60;
};

struct PlayedRound {
  int index = 0;     // within the game, from 0
  int position = 0;  // of its player in turn order
  Round round;       // its time is the caller's to set
  int darts = 0;     // thrown, misses included
  int before = 0;    // the player's remaining score before the round
  GameReplay::Outcome outcome;
};

class Match {
 public:
  // `settings` and the players it refers to must outlive the match.
  explicit Match(const MatchSettings& settings);

  // Whether every player has finished or the game was given up.
  bool over() const { return replay_.complete() || played_ >= limit_; }
  bool complete() const { return replay_.complete(); }

  // Throws the next round for the player whose turn it is; not when over().
  PlayedRound play_round(Random& random);

 private:
  const MatchSettings& settings_;
  GameReplay replay_;
  int played_ = 0;
  int limit_;
};

// The after-state of a round as the rounds file writes it: "BUST", the place
// ("1st" to "9th"), or the remaining score.
std::string after_state(const PlayedRound& played);

}  // namespace oche::sim
