// Batch mode: a whole history of games from a seed, written as a new pair of
// "Games.csv" and "Rounds.csv".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace oche::sim {

struct BatchOptions {
  int games = 0;
  std::uint64_t seed = 0;
  std::string out;  // the directory to write the files into
  // Days since 1970-01-01 (local dates): the first evening of play, and the
  // day by which the games are spread out. Without an end, about one game
  // every day and three quarters.
  std::int64_t start_day = 0;
  std::optional<std::int64_t> end_day;
};

// Reads "--games N --seed S --out DIR [--start YYYY-MM-DD] [--end YYYY-MM-DD]".
// Nothing, with `error` set, when they are not that.
std::optional<BatchOptions> parse_batch_options(std::span<char* const> arguments, std::string& error);

struct BatchSummary {
  int games = 0;
  long long rounds = 0;
  std::string first_time, last_time;
};

// Plays the games and writes both files into options.out, which must not hold
// either file yet: a batch never overwrites recorded games. The same options
// give the same bytes in the same time zone. Throws std::runtime_error when
// the files cannot be written or the dates leave the supported range.
//
// The games come in sessions of a few games on an evening, hours or days
// apart; every change of the clock to or from daylight-saving time gets a
// night session that plays through it, the hour the clock repeats included.
BatchSummary run_batch(const BatchOptions& options);

}  // namespace oche::sim
