// The loaded game records and the rules by which a round changes a player's
// remaining score and passes the turn. Loading replays every round by these
// rules, and every page that shows scores, busts or places replays them again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/sections.h"

namespace oche {

// One turn of one player: up to three darts that scored, in throw order. A
// dart that scored nothing has no entry.
struct Round {
  std::uint8_t section_count = 0;
  std::array<std::uint8_t, 3> section_indexes{};

  // When the round was recorded.
  std::int64_t time() const {
    return static_cast<std::int64_t>(std::uint64_t{time_halves_[1]} << 32 | time_halves_[0]);
  }
  void set_time(std::int64_t time) {
    const auto bits = static_cast<std::uint64_t>(time);
    time_halves_ = {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  }

  const Section& section(int dart) const { return sections[section_indexes[dart]]; }
  void add_section(const Section& section) { section_indexes[section_count++] = static_cast<std::uint8_t>(section.index); }

 private:
  // The time as two 32-bit halves, low first, rather than one 64-bit number:
  // a round then takes 12 bytes instead of 16, and the store holds every
  // round of the history.
  std::array<std::uint32_t, 2> time_halves_{};
};
static_assert(sizeof(Round) == 12);

// The range of a game's initial score, which is also the range of every
// remaining score the rounds file writes: 1 to 999, and at least 2 for double
// out, where a player needs a double to finish.
inline constexpr int kMaxInitialScore = 999;
constexpr int min_initial_score(bool double_out) { return double_out ? 2 : 1; }
constexpr bool is_valid_initial_score(int score, bool double_out) {
  return score >= min_initial_score(double_out) && score <= kMaxInitialScore;
}

// True for a name of 1 to 20 printable ASCII characters (space to tilde) that
// neither begins nor ends with a space, the only white space among them.
inline constexpr std::size_t kMaxNameBytes = 20;
bool is_valid_player_name(std::string_view name);

// The rule for the players of one game: up to nine names, each valid and
// none equal (exactly, case-sensitively) to an earlier one. Takes the names
// in turn order and tells for each what is wrong with it. The views are kept,
// so the texts must outlive the check.
class PlayerListCheck {
 public:
  enum class Verdict {
    kAccepted,   // the name is now the next player
    kInvalid,    // not a valid player name
    kDuplicate,  // equal to the name of an earlier player; see duplicate_of()
    kTooMany,    // the game has nine players already
  };

  // Checks `name` as the next player: first the name itself, then whether it
  // repeats an earlier one. Only accepted names are kept: a repeat of a
  // rejected name is itself invalid.
  Verdict add(std::string_view name);

  // After kDuplicate: the position (0-based, among the accepted names) of the
  // earlier player with that name.
  int duplicate_of() const { return duplicate_of_; }

  // The accepted names in turn order.
  std::span<const std::string_view> names() const { return {names_.data(), count_}; }

 private:
  std::array<std::string_view, kMaxPlayers> names_{};
  std::size_t count_ = 0;
  int duplicate_of_ = -1;
};

struct Player {
  std::string_view name;          // 1 to 20 printable ASCII characters
  std::span<const Round> rounds;  // in the order played; may be empty
};

struct Game {
  std::int64_t start_time = 0;
  int initial_score = 0;  // 1 to 999, at least 2 for double out
  bool double_out = false;
  std::span<const Player> players;  // 1 to 9, in turn order, names unique
};

// What one round did to its player's remaining score.
struct ScoredRound {
  bool bust = false;
  int bust_dart = -1;  // the dart (0-based) that busted
  int after = 0;       // remaining score after the round; the before-score on a bust
};

// The scoring rule: walks the darts from `before`. A dart busts when it takes
// the score below 0, and with double out also when it leaves 1, or leaves 0
// without a double. On a bust the score stays as it was. Inline: loading
// applies it to every round.
inline ScoredRound score_round(const Round& round, int before, bool double_out) {
  int rest = before;
  for (int dart = 0; dart < round.section_count; ++dart) {
    const Section& section = round.section(dart);
    int next = rest - section.score;
    bool bust = next < 0 || (double_out && (next == 1 || (next == 0 && section.multiplier != 2)));
    if (bust) return {true, dart, before};
    rest = next;
  }
  return {false, -1, rest};
}

// The state of one game replayed round by round in the order played: every
// player's remaining score, the places handed out, and whose turn it is.
class GameReplay {
 public:
  GameReplay(int player_count, int initial_score, bool double_out);

  // The player position whose turn it is; player_count() once all finished.
  int turn() const { return turn_; }
  bool complete() const { return turn_ == player_count_; }
  int player_count() const { return player_count_; }
  int remaining(int position) const { return remaining_[position]; }
  // How many players finished so far, which is the place the next one takes.
  int finished_count() const { return finished_count_; }

  struct Outcome {
    ScoredRound score;
    int place = -1;  // the place number when the round finished the player
  };

  // Scores `round` for the player whose turn it is, then passes the turn to
  // the next player in turn order who has not finished.
  Outcome play(const Round& round) { return apply(score_round(round, remaining_[turn_], double_out_)); }

  // As play(), for a round already scored from remaining(turn()).
  Outcome apply(const ScoredRound& score) {
    Outcome outcome{score};
    remaining_[turn_] = score.after;
    if (score.after == 0) {
      outcome.place = finished_count_++;
      if (finished_count_ == player_count_) {
        turn_ = player_count_;
        return outcome;
      }
    }
    do {
      turn_ = turn_ + 1 == player_count_ ? 0 : turn_ + 1;
    } while (remaining_[turn_] == 0);
    return outcome;
  }

 private:
  int player_count_;
  bool double_out_;
  int turn_ = 0;
  int finished_count_ = 0;
  std::array<int, kMaxPlayers> remaining_{};
};

// A round as a replay met it: the round, the position of its player in the
// game, and what it did.
struct ReplayedRound {
  Round round;
  std::uint8_t position = 0;
  bool bust = false;
  std::int8_t place = -1;  // the place number (0 for 1st) when the round finished its player
};

// Calls `visit(player_position, round, outcome)` for every round of `game` in
// the order played, restored from the players' round lists by the turn rule.
template <typename Visit>
void replay_game(const Game& game, Visit visit) {
  GameReplay replay(static_cast<int>(game.players.size()), game.initial_score, game.double_out);
  std::array<std::size_t, kMaxPlayers> next{};
  while (!replay.complete()) {
    int position = replay.turn();
    std::span<const Round> rounds = game.players[position].rounds;
    if (next[position] == rounds.size()) break;  // the recorded game stops here
    const Round& round = rounds[next[position]++];
    visit(position, round, replay.play(round));
  }
}

}  // namespace oche
