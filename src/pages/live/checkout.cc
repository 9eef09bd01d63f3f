#include "pages/live/checkout.h"

namespace oche {
namespace {

constexpr int kMaxDarts = 3;

// How hard a target is to hit, in tenths: the route of the smallest sum wins
// among routes of as many darts. A dart that sets up the finish is easiest on
// a single; of the trebles the ones players aim at anyway come first.
int setup_cost(const Section& section) {
  if (section.number == 25) return section.multiplier == 1 ? 30 : 40;
  switch (section.multiplier) {
    case 1: return 10;
    case 2: return 35;
    default: break;
  }
  switch (section.number) {
    case 20: return 20;
    case 19: return 22;
    case 18: return 24;
    case 17: return 26;
    default: return 30;
  }
}

// The last dart with double out: the doubles that leave another double when
// a dart falls into the single (D20, D16, D8, ...) come first.
int finishing_double_cost(const Section& section) {
  switch (section.number) {
    case 20:
    case 16: return 10;
    case 8: return 12;
    case 18: return 13;
    case 12:
    case 10: return 14;
    case 4: return 15;
    case 25: return 30;
    default: return 16;
  }
}

struct Route {
  bool exists = false;
  int cost = 0;
  Checkout checkout;
};

// The best route of exactly k darts for every score 0 to kMaxCheckout, for
// both rules. Built once; about 30,000 steps.
class RouteTable {
 public:
  RouteTable() {
    for (int rule = 0; rule < 2; ++rule) {
      build_one_dart(rule == 1);
      for (int darts = 2; darts <= kMaxDarts; ++darts) build(rule, darts);
    }
  }

  const Route& best(bool double_out, int darts, int remaining) const {
    return routes_[double_out ? 1 : 0][darts - 1][remaining];
  }

 private:
  void build_one_dart(bool double_out) {
    auto& routes = routes_[double_out ? 1 : 0][0];
    for (const Section& section : sections) {
      if (double_out && section.multiplier != 2) continue;
      const int cost = double_out ? finishing_double_cost(section) : setup_cost(section);
      Route& route = routes[section.score];
      if (route.exists && route.cost <= cost) continue;
      route = {true, cost, {1, {static_cast<std::uint8_t>(section.index)}}};
    }
  }

  // A first dart, then the best route of one dart fewer for what it leaves.
  // On equal cost the easier first dart wins, then the one of the higher
  // score, so that the choice does not depend on the section table's order.
  void build(int rule, int darts) {
    const auto& shorter = routes_[rule][darts - 2];
    auto& routes = routes_[rule][darts - 1];
    for (int remaining = 1; remaining <= kMaxCheckout; ++remaining) {
      Route& route = routes[remaining];
      for (const Section& first : sections) {
        const int left = remaining - first.score;
        if (left <= 0 || !shorter[left].exists) continue;
        const int cost = setup_cost(first) + shorter[left].cost;
        if (route.exists && !better_first_dart(cost, first, route)) continue;
        route.exists = true;
        route.cost = cost;
        route.checkout.dart_count = darts;
        route.checkout.section_indexes[0] = static_cast<std::uint8_t>(first.index);
        for (int dart = 1; dart < darts; ++dart)
          route.checkout.section_indexes[dart] = shorter[left].checkout.section_indexes[dart - 1];
      }
    }
  }

  static bool better_first_dart(int cost, const Section& first, const Route& route) {
    if (cost != route.cost) return cost < route.cost;
    const Section& current = route.checkout.section(0);
    if (setup_cost(first) != setup_cost(current)) return setup_cost(first) < setup_cost(current);
    return first.score > current.score;
  }

  std::array<std::array<std::array<Route, kMaxCheckout + 1>, kMaxDarts>, 2> routes_{};
};

const RouteTable& route_table() {
  static const RouteTable table;
  return table;
}

}  // namespace

std::optional<Checkout> suggest_checkout(int remaining, bool double_out, int darts) {
  if (remaining < 1 || remaining > kMaxCheckout || darts < 1 || darts > kMaxDarts) return std::nullopt;
  for (int count = 1; count <= darts; ++count) {
    const Route& route = route_table().best(double_out, count, remaining);
    if (route.exists) return route.checkout;
  }
  return std::nullopt;
}

std::string_view dart_label(const Section& section) {
  return section.index == kDoubleBull ? std::string_view("Bull") : section.name;
}

std::string checkout_text(const Checkout& checkout) {
  std::string text;
  for (int dart = 0; dart < checkout.dart_count; ++dart) {
    if (dart > 0) text += ' ';
    text += dart_label(checkout.section(dart));
  }
  return text;
}

}  // namespace oche
