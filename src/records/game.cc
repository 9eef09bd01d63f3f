/*
 * Holds the out-of-line parts of the game rules: the player-name test, the player list check that
 * applies it, and a replay's starting scores.
 */
#include "records/game.h"

#include <algorithm>

namespace oche {

bool is_valid_player_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

PlayerListCheck::Verdict PlayerListCheck::add(std::string_view name) {
  if (!is_valid_player_name(name)) return Verdict::kInvalid;
  const auto earlier = names_.begin(), end = earlier + count_;
  // Only the accepted names are searched, and before the count is checked, so a tenth name equal
  // to an earlier one gets kDuplicate, not kTooMany.
  if (auto same = std::find(earlier, end, name); same != end) {
    duplicate_of_ = static_cast<int>(same - earlier);
    return Verdict::kDuplicate;
  }
  if (count_ == names_.size()) return Verdict::kTooMany;
  names_[count_++] = name;
  return Verdict::kAccepted;
}

GameReplay::GameReplay(int player_count, int initial_score, bool double_out)
    : player_count_(player_count), double_out_(double_out) {
  // All nine slots get the score, but turns wrap at player_count_, so slots past it are never
  // read.
  remaining_.fill(initial_score);
}

}  // namespace oche
