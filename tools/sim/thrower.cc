#include "thrower.h"

#include <array>
#include <limits>

#include "board.h"

namespace oche::sim {
namespace {

constexpr int kMaxScore = kMaxInitialScore;
constexpr int kNone = std::numeric_limits<int>::max() / 2;
constexpr double kBounceOut = 0.01;

// How hard a field is to hit, in tenths of a single's difficulty; the
// doubles players like best to finish on are a little easier for them.
int difficulty(const Section& section, bool finishing) {
  if (section.index == kDoubleBull) return 60;
  if (section.index == kSingleBull) return 40;
  if (section.multiplier == 1) return 10;
  if (section.multiplier == 3) return 30;
  if (!finishing) return 30;
  switch (section.number) {
    case 20: case 16: case 8: return 25;
    case 10: case 12: case 18: return 28;
    default: return 30;
  }
}
constexpr int kExtraDart = 15;

bool finishes(const Section& section, int remaining, bool double_out) {
  return section.score == remaining && (!double_out || section.multiplier == 2);
}

bool leaves_a_score(const Section& section, int remaining, bool double_out) {
  return is_valid_initial_score(remaining - section.score, double_out);
}

// For every remaining score and number of darts, the first dart of the
// easiest finish and what it costs in all.
struct Checkouts {
  struct Route {
    int cost = kNone;
    int first = -1;  // section index of the first dart, -1 when there is no route
  };
  std::array<std::array<Route, kMaxScore + 1>, 4> routes;  // [darts][remaining]

  explicit Checkouts(bool double_out) {
    for (int darts = 1; darts <= 3; ++darts) {
      for (int remaining = 1; remaining <= kMaxScore; ++remaining) {
        Route best = darts > 1 ? routes[darts - 1][remaining] : Route{};
        // From the bull down to the single 1: a tie goes to the bigger score.
        for (int index = kSectionCount - 1; index >= 0; --index) {
          const Section& section = sections[index];
          int cost = kNone;
          if (finishes(section, remaining, double_out)) {
            cost = difficulty(section, true);
          } else if (darts > 1 && leaves_a_score(section, remaining, double_out)) {
            const Route& rest = routes[darts - 1][remaining - section.score];
            if (rest.first >= 0) cost = difficulty(section, false) + kExtraDart + rest.cost;
          }
          if (cost < best.cost) best = {cost, index};
        }
        routes[darts][remaining] = best;
      }
    }
  }
};

const Checkouts& checkouts(bool double_out) {
  static const Checkouts single_out(false), double_out_routes(true);
  return double_out ? double_out_routes : single_out;
}

}  // namespace

const Section& choose_target(int remaining, int darts_left, bool double_out) {
  const Checkouts& table = checkouts(double_out);
  for (int darts : {darts_left, 3}) {
    int first = table.routes[darts][remaining].first;
    if (first >= 0) return sections[first];
  }
  return sections[triple_index(20)];
}

ThrownRound throw_round(Random& random, double spread, int before, bool double_out) {
  ThrownRound thrown;
  int remaining = before;
  while (thrown.darts < 3) {
    Point aim = aim_point(choose_target(remaining, 3 - thrown.darts, double_out));
    ++thrown.darts;
    Point landing{random.normal(aim.x, spread), random.normal(aim.y, spread)};
    const Section* hit = random.chance(kBounceOut) ? nullptr : section_at(landing);
    if (hit == nullptr) continue;
    thrown.round.add_section(*hit);
    ScoredRound so_far = score_round(thrown.round, before, double_out);
    if (so_far.bust || so_far.after == 0) break;
    remaining = so_far.after;
  }
  return thrown;
}

}  // namespace oche::sim
