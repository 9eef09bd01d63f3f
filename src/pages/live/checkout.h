// Suggested finishes: the darts that take a remaining score to exactly 0
// within the darts left in a round, under the game's rule (with double out
// the last dart is a double, the double bull included; with single out any
// section finishes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "records/sections.h"

namespace oche {

// The largest score one round of three darts can finish: 180 (T20 T20 T20)
// with single out, 170 (T20 T20 Bull) with double out.
inline constexpr int kMaxCheckout = 180;

struct Checkout {
  int dart_count = 0;                            // 1 to 3
  std::array<std::uint8_t, 3> section_indexes{};  // the darts to aim at, in throw order

  const Section& section(int dart) const { return sections[section_indexes[dart]]; }
};

// The route for `remaining` with at most `darts` darts (1 to 3; anything else
// allows none), or nothing when no route exists. Fewer darts come first;
// among routes of as many darts the easier targets win: singles and the
// treble 20 to set up, and the doubles players favour (D20, D16, D8) to
// finish on. So 170 is T20 T20 Bull, 100 T20 D20, 50 Bull and 32 D16 with
// double out. The answer is the same for the same arguments.
std::optional<Checkout> suggest_checkout(int remaining, bool double_out, int darts);

// Whether `remaining` can be finished with at most `darts` darts.
inline bool can_check_out(int remaining, bool double_out, int darts) {
  return suggest_checkout(remaining, double_out, darts).has_value();
}

// The name a player reads on the board: the section's name ("T20", "S9",
// "D16"), and "Bull" for the double bull.
std::string_view dart_label(const Section& section);

// The labels of the route's darts separated by single spaces: "T20 T20 Bull".
std::string checkout_text(const Checkout& checkout);

}  // namespace oche
