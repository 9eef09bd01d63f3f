/*
 * Builds normal and weighted draws from unit() and between() alone.
 */
#include "random.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace oche::sim {

double Random::normal(double mean, double deviation) {
  // Box-Muller; 1 - unit() is never 0, so the logarithm is finite.
  double radius = std::sqrt(-2.0 * std::log(1.0 - unit()));
  return mean + deviation * radius * std::cos(2.0 * std::numbers::pi * unit());
}

int Random::weighted(std::span<const int> weights) {
  int total = std::accumulate(weights.begin(), weights.end(), 0);
  int pick = between(0, total - 1);
  // With weights {2, 3} and pick 3, the first weight leaves pick at 1, which is below 3, so the
  // result is index 1.
  int index = 0;
  while (pick >= weights[index]) pick -= weights[index++];
  return index;
}

}  // namespace oche::sim
