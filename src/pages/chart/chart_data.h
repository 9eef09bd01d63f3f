// What the chart page shows: one player's darts in the whole store or in one
// calendar period, counted per dartboard section and per board number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cgi/form.h"
#include "records/calendar.h"
#include "records/game.h"
#include "records/period.h"

namespace oche {

inline constexpr int kBoardNumberCount = 20;

// The smallest and the largest value of an array of counters: the two ends
// of the colour scale.
struct CountRange {
  std::uint32_t min = 0;
  std::uint32_t max = 0;
};

struct ChartData {
  PeriodFilter filter;
  // The requested name as decoded; it points into the query, which lives for
  // the whole request.
  std::string_view player;
  // The first second of the selected period; meaningful only when
  // filter.index is 0 or more.
  std::int64_t period_start = 0;
  // Darts per section, by the section's index.
  std::array<std::uint32_t, kSectionCount> section_hits{};
  CountRange section_range;
  // Darts on any section of board number n at n - 1; bull hits are not here.
  std::array<std::uint32_t, kBoardNumberCount> number_hits{};
  CountRange number_range;
  // Every counted dart, bull hits included.
  std::uint32_t total_hits = 0;
};

// Loads the store, reads "player", "scope" and "index" from `query` and counts
// the player's darts in the selected games. Every fault ends the request
// before any output: the store's 500s first, then 400 "Missing parameter for
// player name", the filter's own 400s, "Missing index for filtering" (a scope
// without index), "Index for filtering out of range" and "Unknown player
// name" (the player has no game in the selection). `calendar` does every
// local-time conversion.
ChartData collect_chart_data(Env& env, const FormData& query, Calendar& calendar);

// Adds the darts of data.player in `game` to the counters of `data` and sets
// `found` when the player takes part, even without a single round.
void count_player_hits(ChartData& data, const Game& game, bool& found);

}  // namespace oche
