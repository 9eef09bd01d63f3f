// The player page: one player's figures (player_figures.h) over all games or
// the games of one calendar period, beside the same figures over all games,
// the best game per starting score, and the 3-dart average over time as an
// SVG line. The period is chosen as on the statistics page, with the same
// parameters, numbering and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "pages/player/player_figures.h"
#include "pages/statistics/statistics_page.h"
#include "records/calendar.h"
#include "records/period.h"

namespace oche {

// The page handler. Reads "player", "scope" and "index" and the data files;
// everything is checked before the first byte is written, in this order:
// the loader's 500s, 400 "Missing parameter for player name", the filter's
// 400s, "Index for filtering out of range", and "Unknown player name" when
// no game lists the player. A scope without index shows the figures of all
// games until a period is chosen.
void handle_player_page(Request& request);

// The page's context. `player` points into the query.
struct PlayerView {
  Calendar& calendar;
  std::string_view player;
  PeriodFilter filter;
  std::vector<PeriodEntry> periods{};        // of the filter's scope; empty for total
  std::vector<std::uint32_t> period_games{};  // the player's games in each of `periods`
  std::optional<PeriodEntry> period{};       // the chosen period
  PlayerFigures overall{};                   // all games
  std::optional<PlayerFigures> selected{};   // the chosen period's games
  Trend trend{};                             // over the chosen period, or all games
};

void write_player_title(ResponseWriter& out, PlayerView& view);
void write_player_head(ResponseWriter& out, PlayerView& view);
void write_player_body(ResponseWriter& out, PlayerView& view);
void write_player_content(ResponseWriter& out, PlayerView& view);

// The trend as an inline SVG: the 3-dart average of each period as a line
// through dots with their figures as tooltips, and the average over all
// games as a dashed reference line. Nothing when no period has darts.
void write_trend_chart(ResponseWriter& out, PlayerView& view);

// Text for a double-quoted attribute value: as ResponseWriter::escaped, and
// the double quote as "&quot;".
void write_attribute_value(ResponseWriter& out, std::string_view text);

}  // namespace oche
