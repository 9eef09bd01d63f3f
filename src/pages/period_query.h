// The period filter of the statistics, chart and player pages as the web sees
// it: read from the query, the periods it chooses among, and written back
// into labels and page links.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cgi/form.h"
#include "cgi/response.h"
#include "records/calendar.h"
#include "records/game.h"
#include "records/period.h"

namespace oche {

// Reads "scope" (absent: total) and, for another scope, "index" (absent: -1).
// Ends the request with 400 "Unknown scope for filtering" or "Invalid index
// for filtering".
PeriodFilter parse_period_filter(const FormData& query);

// A period of the chosen scope that holds at least one game. Its position
// among the entries, oldest first, is the "index" that selects it.
struct PeriodEntry {
  Period period;
  std::uint32_t game_count = 0;  // stored games starting inside it
};

// The periods of `scope` (not total) that contain games, oldest first, with
// their game counts. `games` must be in order of start time, as the store
// holds them. A failed date conversion ends the request with 500 "Failed to
// convert date".
std::vector<PeriodEntry> build_period_entries(Calendar& calendar, std::span<const Game> games, Scope scope);

// The entry of `periods` that the filter's index names, or none when the
// filter has no index. Ends the request with 400 "Index for filtering out of
// range" when the index lies past the last entry.
std::optional<PeriodEntry> select_period(std::span<const PeriodEntry> periods, const PeriodFilter& filter);

// Writes the label of the period of `scope` that begins at `start`: 2020,
// Jan 2020, W2, 2020 (Jan 6, 2020), Jan 12, 2020; nothing for total. A failed
// conversion ends the request with 500 "Failed to convert date".
void write_period_label(ResponseWriter& out, Calendar& calendar, Scope scope, std::int64_t start);

// Writes the "index" select of a filter form: one option per period, labelled
// with the period and its count in brackets, the filter's own marked.
void write_period_select(ResponseWriter& out, Calendar& calendar, const PeriodFilter& filter,
                         std::span<const PeriodEntry> periods, std::span<const std::uint32_t> counts);

// Writes the filter's link parameters for a page link inside an attribute:
// "&amp;scope=week&amp;index=3"; nothing for total, no index when it is -1.
void write_period_link(ResponseWriter& out, const PeriodFilter& filter);

}  // namespace oche
