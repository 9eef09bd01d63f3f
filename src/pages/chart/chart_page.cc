/*
 * Draws the chart page. handle_chart_page collects every count before the first header, so a
 * failure gets the full error page. write_document then calls the title, head and body callbacks
 * with a ChartPage context. The body draws the board in SVG: the two bull shapes, then one wedge
 * per board_order position with its single, double and triple paths and its number label. Each
 * shape is filled by write_heat_colour from where its count lies in the section or number range,
 * and carries a tooltip from write_hit_title.
 */
#include "pages/chart/chart_page.h"

#include <array>
#include <cmath>

#include "cgi/response.h"
#include "pages/period_query.h"

namespace oche {
namespace {

// Board geometry in drawing units, centred on the origin. Neighbouring rings
// are 1.5 apart; neighbouring wedges are 1.5 apart along their common edge.
constexpr double kViewBoxMin = -205.85;
// The box runs from -205.85 to 205.85 on both axes, which leaves room outside kLabelRadius for the
// number labels.
constexpr double kViewBoxSize = 411.7;
constexpr double kDoubleBullRadius = 6.35;
constexpr double kSingleBullInnerRadius = 7.85;
constexpr double kSingleBullOuterRadius = 15.85;
// The angles stay 0 here; in_wedge fills them for each wedge.
constexpr RingPiece kInnerSingle{17.35, 97.35, 0, 0};
constexpr RingPiece kTriple{98.85, 106.85, 0, 0};
constexpr RingPiece kOuterSingle{108.35, 160.35, 0, 0};
constexpr RingPiece kDouble{161.85, 169.85, 0, 0};
constexpr double kLabelRadius = 187.85;
// Twenty positions of this width make the full circle, 2 pi.
constexpr double kPositionWidth = 0.3141592653589793;  // pi / 10, 18 degrees
// Half of the 1.5 spacing between wedges, so each wedge gives up 0.75 on each side.
constexpr double kGap = 0.75;

RingPiece in_wedge(RingPiece ring, double start_angle, double end_angle) {
  ring.start_angle = start_angle;
  ring.end_angle = end_angle;
  return ring;
}

void write_caption(ResponseWriter& out, const ChartPage& page) {
  if (page.data.filter.index >= 0) {
    write_period_label(out, page.calendar, page.data.filter.scope, page.data.period_start);
    out.text(" - ");
  }
  // The name comes from the query, so it is escaped before it goes into the caption.
  out.escaped(page.data.player);
}

void write_double_bull(ResponseWriter& out, const ChartData& data) {
  const std::uint32_t hits = data.section_hits[kDoubleBull];
  out.formatted("\t\t\t<circle cx=\"0\" cy=\"0\" r=\"%g\" fill=\"#", kDoubleBullRadius);
  write_heat_colour(out, data.section_range, hits);
  out.text("\">\n");
  write_hit_title(out, data, sections[kDoubleBull].name, ": ", hits);
  out.text("\t\t\t</circle>\n");
}

// Two whole circles, each from its top point a quarter arc to its right point
// and a large arc back; the even-odd rule leaves the ring between them.
void write_single_bull(ResponseWriter& out, const ChartData& data) {
  const std::uint32_t hits = data.section_hits[kSingleBull];
  const double o = kSingleBullOuterRadius;
  const double i = kSingleBullInnerRadius;
  // In SVG, y grows downwards, so (0, -o) is the top point. Both circles go into one path so that
  // the even-odd fill can cut out the inner one.
  out.formatted(
      "\t\t\t<path d=\"M 0 %g A %g %g 0 0 1 %g 0 A %g %g 0 1 1 0 %g Z M 0 %g A %g %g 0 0 1 %g 0 A %g %g 0 1 1 0 %g Z\" "
      "fill-rule=\"evenodd\" fill=\"#",
      -o, o, o, o, o, o, -o, -i, i, i, i, i, i, -i);
  write_heat_colour(out, data.section_range, hits);
  out.text("\">\n");
  write_hit_title(out, data, sections[kSingleBull].name, ": ", hits);
  out.text("\t\t\t</path>\n");
}

void write_number_label(ResponseWriter& out, const ChartData& data, int number, double middle_angle) {
  const std::uint32_t hits = data.number_hits[number - 1];
  // The point lies on kLabelRadius at the wedge's middle angle. dy moves the baseline down so the
  // digits sit roughly centred on that point.
  out.formatted("\t\t\t<text x=\"%g\" y=\"%g\" dy=\"0.37em\" fill=\"#", std::cos(middle_angle) * kLabelRadius,
                  std::sin(middle_angle) * kLabelRadius);
  write_heat_colour(out, data.number_range, hits);
  out.text("\">\n");
  // With an empty name and separator the tooltip reads like "12/340 (3.53%)", or ": none" when no
  // dart was counted.
  write_hit_title(out, data, "", "", hits);
  out.formatted("\t\t\t\t%d\n\t\t\t</text>\n", number);
}

}  // namespace

void handle_chart_page(Request& request) {
  const FormData& query = request.query;
  ResponseWriter& out = request.out;
  Calendar calendar(request.env);
  // Collecting comes before any header, so every 400 or 500 is sent as a whole error page rather
  // than an appended line.
  const ChartData data = collect_chart_data(request.env, query, calendar);
  const ChartPage page{data, calendar};
  write_content_type_header(out);
  end_headers(out);
  write_document(out, write_chart_title, write_chart_head, write_chart_body, page);
}

void write_chart_title(ResponseWriter& out, const ChartPage& page) {
  out.text("Chart - ");
  write_caption(out, page);
}

void write_chart_head(ResponseWriter& out, const ChartPage&) {
  write_common_links(out);
  write_stylesheet(out, "resources/chart.css");
  write_script(out, "resources/chart.js");
}

void write_chart_body(ResponseWriter& out, const ChartPage& page) {
  out.text("\t\t<div>");
  write_caption(out, page);
  out.formatted("</div>\n\t\t<svg viewBox=\"%g %g %g %g\">\n", kViewBoxMin, kViewBoxMin, kViewBoxSize, kViewBoxSize);
  write_double_bull(out, page.data);
  write_single_bull(out, page.data);
  // Position p spans (p - 0.5) to (p + 0.5) times pi/10, so position 0 is centred on the positive
  // x axis. Example: position 5 runs from 1.414 to 1.728 radians, centred on pi/2, which is
  // straight down on screen.
  for (int position = 0; position < static_cast<int>(board_order.size()); ++position) {
    write_number_wedge(out, page.data, board_order[position], (position - 0.5) * kPositionWidth,
                       (position + 0.5) * kPositionWidth, kGap);
  }
  out.text("\t\t</svg>\n");
}

void write_number_wedge(ResponseWriter& out, const ChartData& data, int number, double start_angle, double end_angle, double gap) {
  // The single section is two pieces, inside and outside the triple ring, written as two subpaths
  // of one path.
  const std::array single{in_wedge(kInnerSingle, start_angle, end_angle), in_wedge(kOuterSingle, start_angle, end_angle)};
  const std::array double_ring{in_wedge(kDouble, start_angle, end_angle)};
  const std::array triple{in_wedge(kTriple, start_angle, end_angle)};
  write_section_path(out, data, sections[single_index(number)], single, gap);
  write_section_path(out, data, sections[double_index(number)], double_ring, gap);
  write_section_path(out, data, sections[triple_index(number)], triple, gap);
  write_number_label(out, data, number, (start_angle + end_angle) * 0.5);
}

void write_section_path(ResponseWriter& out, const ChartData& data, const Section& section, std::span<const RingPiece> pieces,
                        double gap) {
  out.text("\t\t\t<path d=\"");
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const double ri = pieces[k].inner_radius;
    const double ro = pieces[k].outer_radius;
    // Moving an edge inwards by these angles keeps it `gap` from the wedge's
    // edge at both radii, so the edge stays parallel to it.
    const double di = std::asin(gap / ri);
    // Example: with gap 0.75, the angle is about 0.0432 radians at radius 17.35 and about 0.0044
    // at 169.85.
    const double d_o = std::asin(gap / ro);
    const double ai0 = pieces[k].start_angle + di;
    const double ai1 = pieces[k].end_angle - di;
    const double ao1 = pieces[k].end_angle - d_o;
    const double ao0 = pieces[k].start_angle + d_o;
    // Each piece is drawn as the inner arc clockwise (sweep 1), a line out to the outer radius,
    // and the outer arc back (sweep 0). Large-arc stays 0 because a wedge spans less than pi.
    out.formatted("%sM %g %g A %g %g 0 0 1 %g %g L %g %g A %g %g 0 0 0 %g %g Z", k == 0 ? "" : " ",
                    ri * std::cos(ai0), ri * std::sin(ai0), ri, ri, ri * std::cos(ai1), ri * std::sin(ai1),
                    ro * std::cos(ao1), ro * std::sin(ao1), ro, ro, ro * std::cos(ao0), ro * std::sin(ao0));
  }
  const std::uint32_t hits = data.section_hits[section.index];
  out.text("\" fill=\"#");
  write_heat_colour(out, data.section_range, hits);
  out.text("\">\n");
  write_hit_title(out, data, section.name, ": ", hits);
  out.text("\t\t\t</path>\n");
}

void write_heat_colour(ResponseWriter& out, const CountRange& range, std::uint32_t count) {
  double t = 0;
  // When the range holds one value, t stays 0, which avoids dividing by zero.
  if (range.min < range.max) {
    const std::uint32_t above_min = count - range.min;
    const std::uint32_t span = range.max - range.min;
    t = static_cast<double>(above_min) / static_cast<double>(span);
  }
  // Red stays at 238 (ee), while green and blue fall from 238 to 51 (33). Example: range 0 to 10
  // and count 5 give t 0.5 and 144.5, which rounds to 145, so the colour is ee9191.
  const int red = static_cast<int>(std::round(t * 238 + (1 - t) * 238));
  const int green_blue = static_cast<int>(std::round(t * 51 + (1 - t) * 238));
  // A precision of 2 pads each byte to two digits, so 51 prints as "33".
  out.formatted("%.2x%.2x%.2x", static_cast<unsigned>(red), static_cast<unsigned>(green_blue),
                  static_cast<unsigned>(green_blue));
}

void write_hit_title(ResponseWriter& out, const ChartData& data, std::string_view name, std::string_view separator, std::uint32_t count) {
  out.text("\t\t\t\t<title>");
  if (data.total_hits != 0) {
    // %.*s prints string_views that need not end in a NUL. Example: "T20", ": ", count 12 and
    // total 340 give "T20: 12/340 (3.53%)".
    out.formatted("%.*s%.*s%u/%u (%.2f%%)", static_cast<int>(name.size()), name.data(),
                    static_cast<int>(separator.size()), separator.data(), count, data.total_hits,
                    count * 100.0 / data.total_hits);
  } else {
    // A total of 0 means every count is 0 too, so no percentage is written.
    out.formatted("%.*s: none", static_cast<int>(name.size()), name.data());
  }
  out.text("</title>\n");
}

}  // namespace oche
