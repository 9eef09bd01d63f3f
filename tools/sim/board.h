// Where a dart aimed at a field lands, on a board of regulation size.
#pragma once

#include "records/sections.h"

namespace oche::sim {

// Millimetres from the centre of the bull, x to the right, y up.
struct Point {
  double x = 0;
  double y = 0;
};

// The middle of the field: where a player aims to hit it.
Point aim_point(const Section& section);

// The field that a dart landing at `point` scores, or nullptr when it lands
// outside the double ring.
const Section* section_at(Point point);

}  // namespace oche::sim
