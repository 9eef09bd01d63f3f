#include "records/game.h"

#include <algorithm>

namespace oche {

bool is_valid_player_name(std::string_view name) {
  if (name.empty() || name.size() > 20 || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

PlayerListCheck::Verdict PlayerListCheck::add(std::string_view name) {
  if (!is_valid_player_name(name)) return Verdict::kInvalid;
  const auto earlier = names_.begin(), end = earlier + count_;
  if (auto same = std::find(earlier, end, name); same != end) {
    duplicate_of_ = static_cast<int>(same - earlier);
    return Verdict::kDuplicate;
  }
  if (count_ == names_.size()) return Verdict::kTooMany;
  names_[count_++] = name;
  return Verdict::kAccepted;
}

ScoredRound score_round(const Round& round, int before, bool double_out) {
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

GameReplay::GameReplay(int player_count, int initial_score, bool double_out)
    : player_count_(player_count), double_out_(double_out) {
  remaining_.fill(initial_score);
}

GameReplay::Outcome GameReplay::play(const Round& round) {
  Outcome outcome{score_round(round, remaining_[turn_], double_out_)};
  remaining_[turn_] = outcome.score.after;
  if (outcome.score.after == 0) outcome.place = finished_count_++;
  if (finished_count_ == player_count_) {
    turn_ = player_count_;
    return outcome;
  }
  do {
    turn_ = (turn_ + 1) % player_count_;
  } while (remaining_[turn_] == 0);
  return outcome;
}

}  // namespace oche
