// The regulars of the simulated dartboard.
#pragma once

#include <array>
#include <string_view>

#include "match.h"

namespace oche::sim {

struct Regular {
  MatchPlayer player;
  int weight;  // how often they come to play
};

// Their names try what a name may hold: spaces, commas, double quotes,
// backslashes, markup characters, 1 and 20 characters, and two names that
// differ only in letter case.
extern const std::array<Regular, 20> regulars;

// The spread, in millimetres, of a player known only by name: the same name
// always plays alike.
double spread_for(std::string_view name);

}  // namespace oche::sim
