/*
 * Plays one game round by round. Match takes the turn and remaining score from GameReplay, has
 * throw_round produce that player's darts, and feeds the round back to the replay, which scores
 * it. after_state renders a round's outcome for the rounds file.
 */
#include "match.h"

#include <algorithm>

#include "thrower.h"

namespace oche::sim {

Match::Match(const MatchSettings& settings)
    : settings_(settings),
      replay_(static_cast<int>(settings.players.size()), settings.initial_score, settings.double_out),
      limit_(std::min(settings.round_limit,
                      MatchSettings::kMaxRoundsPerPlayer * static_cast<int>(settings.players.size()))) {}

PlayedRound Match::play_round(Random& random) {
  PlayedRound played;
  played.index = played_++;
  played.position = replay_.turn();
  played.before = replay_.remaining(played.position);
  const MatchPlayer& player = settings_.players[played.position];
  ThrownRound thrown = throw_round(random, player.spread, played.before, settings_.double_out);
  played.round = thrown.round;
  played.darts = thrown.darts;
  played.outcome = replay_.play(played.round);
  return played;
}

std::string after_state(const PlayedRound& played) {
  if (played.outcome.score.bust) return "BUST";
  if (played.outcome.place >= 0) return std::string(placements[played.outcome.place]);
  return std::to_string(played.outcome.score.after);
}

}  // namespace oche::sim
