// How a simulated player plays a round: what they aim at, and where their
// darts land around it. The round is scored by the game's own scoring rule.
#pragma once

#include "random.h"
#include "records/game.h"

namespace oche::sim {

// The field a player aims at with `remaining` points left and `darts_left`
// darts of the round (1 to 3): the first dart of the easiest finish within
// the round's darts, double-out rules obeyed; else the first dart of the
// easiest three-dart finish, to leave a finish for the next round; else, too
// far from home, the treble 20.
const Section& choose_target(int remaining, int darts_left, bool double_out);

struct ThrownRound {
  Round round;    // the fields that scored, in throw order; its time is not set
  int darts = 0;  // darts thrown, 1 to 3, misses included
};

// Throws one round from `before` points. Each dart lands around the middle of
// its target, off by a normal spread of `spread` millimetres in each
// direction; now and then one bounces out. The round stops early when a dart
// busts or finishes.
ThrownRound throw_round(Random& random, double spread, int before, bool double_out);

}  // namespace oche::sim
