/*
 * Supplies the players: a fixed, weighted roster that batch games draw from, and a spread derived
 * from any name, for players the launcher names.
 */
#include "players.h"

#include <cstdint>

namespace oche::sim {

const std::array<Regular, 20> regulars = {{
    {{"Ann Lee", 14}, 10},
    {{"Bob", 22}, 10},
    {{"Smith, John", 18}, 8},
    {{"Joe \"The Arm\"", 11}, 6},
    {{"Tom & Jerry", 28}, 6},
    {{"<b>Eve</b>", 24}, 5},
    {{"O'Brien", 20}, 8},
    {{"Dr. <No> & Co", 30}, 4},
    {{"Maximilian Sebastian", 26}, 5},
    {{"Q", 38}, 3},
    {{"anna", 32}, 4},
    {{"Anna", 16}, 6},
    {{"back\\slash", 25}, 3},
    {{"Eva Maria", 21}, 7},
    {{"Hans-Peter", 19}, 7},
    {{"\"Lucky\" Li, Jr.", 17}, 4},
    {{"Zed", 42}, 2},
    {{"Mia", 13}, 6},
    {{"Ravi", 23}, 6},
    {{"Kim", 27}, 5},
}};

// Hashing the name's bytes gives each name a fixed spread, so a player named in live mode throws
// alike in every run.
double spread_for(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return 10.0 + static_cast<double>(hash % 1800) / 100.0;  // 10 to 28 mm
}

}  // namespace oche::sim
