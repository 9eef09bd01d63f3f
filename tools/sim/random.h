// The simulator's source of chance. The same seed gives the same numbers on
// every platform: the engine is the standard's fully specified Mersenne
// twister, and the distributions are written out here rather than taken from
// the library, whose algorithms differ between implementations.
#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace oche::sim {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 1).
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Uniform in [low, high], both included; low <= high.
  int between(int low, int high) { return low + static_cast<int>(unit() * (high - low + 1)); }
  bool chance(double probability) { return unit() < probability; }
  // Normally distributed.
  double normal(double mean, double deviation);
  // An index into `weights`, each index as likely as its weight.
  int weighted(std::span<const int> weights);

 private:
  std::mt19937_64 engine_;
};

}  // namespace oche::sim
