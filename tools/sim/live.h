// Live mode: the darts application as the launcher starts it. It plays one
// game for the named players at a human pace in its working directory and
// appends each round as it is played, so that the history page shows the
// game grow.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace oche::sim {

struct LiveOptions {
  std::optional<std::string> port;  // -cp: a serial port to read a real board from
  bool double_out = false;          // -do
  int initial_score = 501;          // -s, read by the same rule as the launcher's form
  std::vector<std::string> players;  // -p, repeated, in turn order
};

// Reads the launcher's arguments: "[-cp PORT] [-do] [-s SCORE] -p NAME...",
// in any order, each option once except -p. Nothing, with `error` set, when an
// option is unknown or lacks its value, the score is not 1 to 999 (2 to 999
// with -do), or the names are not 1 to 9 valid, distinct player names.
std::optional<LiveOptions> parse_live_options(std::span<char* const> arguments, std::string& error);

// Plays and records the game in the working directory, `pace` per round on
// average, its darts drawn from `seed`. Throws RecordError when it cannot
// record.
void run_live(const LiveOptions& options, std::chrono::milliseconds pace, std::uint64_t seed);

}  // namespace oche::sim
