/*
 * Maps between fields and points on a regulation board: aim_point gives the centre of a field to
 * aim at, and section_at gives the field that a landing point scores. Both use the same ring radii
 * and board_order, whose positions run clockwise from the right in 18-degree segments.
 */
#include "board.h"

#include <cmath>
#include <numbers>

namespace oche::sim {
namespace {

// Outer radii of the rings, in millimetres.
constexpr double kDoubleBullRadius = 6.35;
constexpr double kSingleBullRadius = 15.9;
constexpr double kTripleInner = 99.0;
constexpr double kTripleOuter = 107.0;
constexpr double kDoubleInner = 162.0;
constexpr double kDoubleOuter = 170.0;
constexpr double kSegmentDegrees = 18.0;

// The place of `number` in board_order, clockwise from the right.
int board_position(int number) {
  for (int position = 0; position < 20; ++position)
    if (board_order[position] == number) return position;
  return 0;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

Point aim_point(const Section& section) {
  if (section.index == kDoubleBull) return {0, 0};
  // Halfway between the two bull edges, straight up: (6.35 + 15.9) / 2 = 11.125 mm.
  if (section.index == kSingleBull) return {0, (kDoubleBullRadius + kSingleBullRadius) / 2};
  double radius = section.multiplier == 3   ? (kTripleInner + kTripleOuter) / 2
                  : section.multiplier == 2 ? (kDoubleInner + kDoubleOuter) / 2
                                            : (kTripleOuter + kDoubleInner) / 2;  // the wider outer single
  // Clockwise positions give negative angles, so position 5 is at -90 degrees, straight down.
  double angle = radians(-kSegmentDegrees * board_position(section.number));
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

const Section* section_at(Point point) {
  double radius = std::hypot(point.x, point.y);
  if (radius <= kDoubleBullRadius) return &sections[kDoubleBull];
  if (radius <= kSingleBullRadius) return &sections[kSingleBull];
  if (radius > kDoubleOuter) return nullptr;
  double degrees = std::atan2(point.y, point.x) * 180.0 / std::numbers::pi;
  // Rounding puts each segment's centre on a multiple of 18 degrees. For a point straight up, -90
  // / 18 = -5, which wraps to position 15.
  int position = static_cast<int>(std::lround(-degrees / kSegmentDegrees)) % 20;
  if (position < 0) position += 20;
  int number = board_order[position];
  if (radius >= kDoubleInner) return &sections[double_index(number)];
  // The triple ring leaves out its outer edge, 107 mm, which scores the single.
  if (radius >= kTripleInner && radius < kTripleOuter) return &sections[triple_index(number)];
  return &sections[single_index(number)];
}

}  // namespace oche::sim
