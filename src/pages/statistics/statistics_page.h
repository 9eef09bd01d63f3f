// The statistics page: one row of figures per player over all games or the
// games of one calendar period, sorted by a chosen column, under a filter
// form that picks the period. Each row links to the player's chart for the
// same period.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "cgi/form.h"
#include "pages/statistics/player_statistics.h"
#include "pages/statistics/statistics_columns.h"
#include "records/calendar.h"
#include "records/game.h"
#include "pages/period_query.h"
#include "records/period.h"

namespace oche {

// The page's context, handed to every writer of the page. The records'
// names point into the GameStore, which must outlive the view.
struct StatisticsView {
  Calendar& calendar;
  PeriodFilter filter;
  std::optional<PeriodEntry> period{};  // the selected period; none for all games or no index
  const StatisticsColumn* column = &statistics_columns[0];  // the sort column
  std::vector<PeriodEntry> periods{};       // empty for the scope total
  std::vector<PlayerStatistics> players{};  // in the column's order
};

// The page handler. Reads "scope", "index" and "sort" and the data files;
// everything is checked before the first byte is written. Ends the request
// with 400 "Unknown column for sorting", "Index for filtering out of range"
// or the filter's messages, and with the loader's 500s.
void handle_statistics_page(Request& request);

// One option line of a filter form's scope select, marked when it is the
// filter's scope (total never is: as the first option it shows unmarked).
void write_scope_option(ResponseWriter& out, Scope scope, const PeriodFilter& filter);

// Orders the records by the column's comparison, first to last.
void sort_player_statistics(std::vector<PlayerStatistics>& players, const StatisticsColumn& column);

// The document's parts, written from the view.
void write_statistics_title(ResponseWriter& out, StatisticsView& view);
void write_statistics_head(ResponseWriter& out, StatisticsView& view);
void write_statistics_body(ResponseWriter& out, StatisticsView& view);
void write_statistics_content(ResponseWriter& out, StatisticsView& view);
void write_statistics_form(ResponseWriter& out, StatisticsView& view);
void write_statistics_table(ResponseWriter& out, StatisticsView& view);
// One table row; `position` counts from 0 in the sorted order.
void write_statistics_row(ResponseWriter& out, StatisticsView& view, const PlayerStatistics& record, std::size_t position);

// Writes `name` for a query value: ASCII letters, digits and "-._~" as they
// are, every other byte as "%" and two uppercase hexadecimal digits.
void write_url_encoded(ResponseWriter& out, std::string_view name);

}  // namespace oche
