// The chart page: one player's hits as a dartboard in SVG, each of the 62
// sections shaded from light grey (least hit) to red (most hit) among the
// sections, each board number around the board shaded among the numbers, and
// every shape with a tooltip of its count. No navigation bar: the statistics
// page opens it in a tab of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "cgi/form.h"
#include "pages/chart/chart_data.h"
#include "records/calendar.h"
#include "records/sections.h"

namespace oche {

// The page handler. Every failure happens while the data is collected, before
// any output (see collect_chart_data).
void handle_chart_page(Request& request);

// The context of the page's callbacks: the counts, and the calendar that
// writes the period label.
struct ChartPage {
  const ChartData& data;
  Calendar& calendar;
};

// "Chart - ", the period label and " - " when a period is selected, then the
// player's name.
void write_chart_title(ResponseWriter& out, const ChartPage& page);
void write_chart_head(ResponseWriter& out, const ChartPage& page);
// The caption and the board.
void write_chart_body(ResponseWriter& out, const ChartPage& page);

// One annular piece of a section in drawing units, between two radii and the
// two angles (radians, clockwise on screen from the positive x axis) of the
// wedge's edges before the gap along them is cut away.
struct RingPiece {
  double inner_radius;
  double outer_radius;
  double start_angle;
  double end_angle;
};

// The single, double and triple section of board number `number` in the wedge
// from `start_angle` to `end_angle`, then its label; `gap` is half the width of
// the gap between neighbouring wedges.
void write_number_wedge(ResponseWriter& out, const ChartData& data, int number, double start_angle, double end_angle, double gap);

// The path of `section` made of one piece (double, triple) or two (single),
// each with its edges moved inwards to run `gap` from the wedge's edges.
void write_section_path(ResponseWriter& out, const ChartData& data, const Section& section, std::span<const RingPiece> pieces,
                        double gap);

// Six lowercase hexadecimal digits (no "#"): the shade of `count` between
// eeeeee at range.min and ee3333 at range.max; eeeeee for every count when
// the range holds one value only.
void write_heat_colour(ResponseWriter& out, const CountRange& range, std::uint32_t count);

// The tooltip element of one shape: name, separator, count, the player's
// total and the count's percentage of it; name and ": none" when the player
// threw no counted dart.
void write_hit_title(ResponseWriter& out, const ChartData& data, std::string_view name, std::string_view separator, std::uint32_t count);

}  // namespace oche
