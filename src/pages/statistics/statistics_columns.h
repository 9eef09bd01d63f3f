// The 17 columns of the statistics table, each with the texts of its head,
// the "sort" value that selects it, and how to write, explain and order a
// player's cell. Every figure is derived from the record when it is written
// or compared; nothing derived is stored.
#pragma once

#include <span>
#include <string_view>

#include "cgi/response.h"
#include "pages/statistics/player_statistics.h"

namespace oche {

struct StatisticsColumn {
  const char* title;              // the head's tooltip; plain text without markup
  const char* header;             // the head's text
  const char* sort_key;           // the "sort" value; nullptr for the name column, which has none
  // The cell's tooltip for a record, or nullptr for none.
  const char* (*cell_title)(const PlayerStatistics& record);
  // Writes the cell's text through the response writer.
  void (*write_cell)(ResponseWriter& out, const PlayerStatistics& record);
  // Below 0 puts `a` first, above 0 puts `b` first; 0 only for records of the
  // same name, so the order over one statistics list is total.
  int (*compare)(const PlayerStatistics& a, const PlayerStatistics& b);

  bool has_sort_key() const { return sort_key != nullptr; }
};

// Name, games, time, score, double, triple, bust, misses, then 1st to 9th.
// Row 0, the name, is the default sort column.
extern const std::span<const StatisticsColumn> statistics_columns;

// The column whose sort key is exactly `key`, or nullptr. An empty key names
// no column.
const StatisticsColumn* find_sort_column(std::string_view key);

// The names by unsigned byte value, a prefix first: -1, 0 or 1.
int compare_names(const PlayerStatistics& a, const PlayerStatistics& b);

}  // namespace oche
