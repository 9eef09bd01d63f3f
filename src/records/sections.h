// The fields of the dartboard on which a dart can score, the places a player
// can finish on, and the order of the numbers around the board.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace oche {

struct Section {
  std::string_view name;  // "S20", "D25", ...
  int index;              // position in the section table, 0 to 61
  int score;              // number times multiplier
  int number;             // 1 to 20, or 25 for the bull
  int multiplier;         // 1 single, 2 double, 3 triple
};

inline constexpr int kSectionCount = 62;
inline constexpr int kSingleBull = 60;
inline constexpr int kDoubleBull = 61;

// Singles 1 to 20, doubles 1 to 20, triples 1 to 20, then the single and the
// double bull. There is no triple bull and no row for a dart that missed.
extern const std::array<Section, kSectionCount> sections;

constexpr int single_index(int number) { return number - 1; }
constexpr int double_index(int number) { return 19 + number; }
constexpr int triple_index(int number) { return 39 + number; }

// The section named exactly `name` (case-sensitive, whole text), or nullptr.
const Section* find_section(std::string_view name);

inline constexpr int kMaxPlayers = 9;

// The text of place number 0 to 8: "1st" to "9th".
extern const std::array<std::string_view, kMaxPlayers> placements;

// The board numbers clockwise, beginning with 6 at the right.
inline constexpr std::array<int, 20> board_order = {6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5, 20, 1, 18, 4, 13};

}  // namespace oche
