// Drawing the chart: the board's geometry, the colour scale, the tooltips and
// the caption, written from hand-made counts.
#include "pages/chart/chart_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "cgi/response.h"
#include "platform/env.h"
#include "support/memory_env.h"
#include "records/zone.h"

namespace oche {
namespace {

// Counts non-overlapping occurrences, moving past each match before searching again.
std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size()) ++count;
  return count;
}

// Sends only the chart body, with no headers or head, using a calendar over the process
// environment, and returns what was sent.
std::string body_of(const ChartData& data) {
  return testing::capture_response([&](ResponseWriter& out) {
           Calendar calendar(process_env());
           write_chart_body(out, ChartPage{data, calendar});
         })
      .output;
}

// Ann's darts T20, S25 and D25.
ChartData bull_and_treble() {
  // Sets the counters as collection would for Ann's 2019 round. The ranges hold the smallest and
  // largest count, which bound the colour scale. number_hits is indexed by number minus one, so 19
  // is the board's 20, and the bulls have no entry there.
  ChartData data;
  data.player = "Ann";
  data.section_hits[triple_index(20)] = 1;
  data.section_hits[kSingleBull] = 1;
  data.section_hits[kDoubleBull] = 1;
  data.section_range = {0, 1};
  data.number_hits[19] = 1;
  data.number_range = {0, 1};
  data.total_hits = 3;
  return data;
}

TEST(ChartBody, DrawsTheBoardAtItsCoordinates) {
  const std::string body = body_of(bull_and_treble());
  // The view box is centred on the origin, reaching 205.85 on each side, so width and height are
  // twice that.
  EXPECT_EQ(body.rfind("\t\t<div>Ann</div>\n\t\t<svg viewBox=\"-205.85 -205.85 411.7 411.7\">\n", 0), 0u) << body;
  // The bulls come first. The double bull is a circle of radius 6.35. The single bull is a ring
  // made of full circles of radius 15.85 and 7.85 with evenodd fill, each circle drawn as two arcs
  // because an SVG arc ending at its own start draws nothing. S6 joins the inner and outer single
  // areas in one path. It lies on the positive x axis, so its corners mirror in y.
  EXPECT_NE(body.find("\t\t\t<circle cx=\"0\" cy=\"0\" r=\"6.35\" fill=\"#ee3333\">\n"
                      "\t\t\t\t<title>D25: 1/3 (33.33%)</title>\n"
                      "\t\t\t</circle>\n"
                      "\t\t\t<path d=\"M 0 -15.85 A 15.85 15.85 0 0 1 15.85 0 A 15.85 15.85 0 1 1 0 -15.85 Z "
                      "M 0 -7.85 A 7.85 7.85 0 0 1 7.85 0 A 7.85 7.85 0 1 1 0 -7.85 Z\" fill-rule=\"evenodd\" "
                      "fill=\"#ee3333\">\n"
                      "\t\t\t\t<title>S25: 1/3 (33.33%)</title>\n"
                      "\t\t\t</path>\n"
                      "\t\t\t<path d=\"M 17.2377 -1.97083 A 17.35 17.35 0 0 1 17.2377 1.97083 "
                      "L 96.2659 14.4877 A 97.35 97.35 0 0 0 96.2659 -14.4877 Z "
                      "M 107.131 -16.2085 A 108.35 108.35 0 0 1 107.131 16.2085 "
                      "L 158.491 24.3432 A 160.35 160.35 0 0 0 158.491 -24.3432 Z\" fill=\"#eeeeee\">\n"
                      "\t\t\t\t<title>S6: 0/3 (0.00%)</title>\n"
                      "\t\t\t</path>\n"),
            std::string::npos)
      << body;
  // After the double comes the triple ring between radius 98.85 and 106.85, then the label at
  // radius 187.85. The label's tooltip names no section, only the number's own count.
  EXPECT_NE(body.find("\t\t\t<path d=\"M 97.7475 -14.7223 A 98.85 98.85 0 0 1 97.7475 14.7223 "
                      "L 105.649 15.9738 A 106.85 106.85 0 0 0 105.649 -15.9738 Z\" fill=\"#eeeeee\">\n"
                      "\t\t\t\t<title>T6: 0/3 (0.00%)</title>\n"
                      "\t\t\t</path>\n"
                      "\t\t\t<text x=\"187.85\" y=\"0\" dy=\"0.37em\" fill=\"#eeeeee\">\n"
                      "\t\t\t\t<title>0/3 (0.00%)</title>\n"
                      "\t\t\t\t6\n"
                      "\t\t\t</text>\n"),
            std::string::npos)
      << body;
  EXPECT_TRUE(body.ends_with("\t\t\t</text>\n\t\t</svg>\n"));

  // Per position the single, double and triple section, then the label, with
  // the numbers in board order; bulls lie outside the number scale.
  const std::regex shape("<title>([A-Z]?)(\\d+)?:? ?(\\d+)/3[^<]*</title>\\n\\t\\t\\t\\t?(\\d+)?");
  std::string order;
  for (std::sregex_iterator it(body.begin(), body.end(), shape), end; it != end; ++it)
    order += (*it)[1].str() + (*it)[2].str() + (*it)[4].str() + " ";
  std::string expected = "D25 S25 ";
  for (int number : board_order) {
    const std::string n = std::to_string(number);
    expected += "S" + n + " D" + n + " T" + n + " " + n + " ";
  }
  EXPECT_EQ(order, expected);
  // The label 20 stands straight above the centre: its x is zero but for the
  // rounding of the cosine, whose last digits are the C runtime's own.
  const std::regex label_20("\t\t\t<text x=\"([-+.e0-9]+)\" y=\"-187.85\" dy=\"0.37em\" fill=\"#ee3333\">\n"
                            "\t\t\t\t<title>1/3 \\(33.33%\\)</title>\n\t\t\t\t20\n");
  std::smatch label;
  ASSERT_TRUE(std::regex_search(body, label, label_20)) << body;
  EXPECT_LT(std::abs(std::stod(label[1].str())), 1e-12) << label[1];
  EXPECT_EQ(occurrences(body, "fill=\"#ee3333\""), 4u);  // D25, S25, T20 and the label 20
}

TEST(ChartBody, ShowsNoneForAPlayerWithoutDarts) {
  ChartData data;
  data.player = "Dee";
  const std::string body = body_of(data);
  // Two bulls plus twenty numbers with three sections and a label each make 82 shapes. All are
  // grey because every count is zero, and every tooltip reads none because the total is zero.
  EXPECT_EQ(occurrences(body, "fill=\"#eeeeee\""), 82u);
  EXPECT_EQ(occurrences(body, "<title>"), 82u);
  EXPECT_EQ(occurrences(body, ": none</title>"), 82u);
  EXPECT_NE(body.find("<title>S20: none</title>"), std::string::npos);
  // A label tooltip has an empty name and separator, yet the zero-total form still puts ": "
  // before none.
  EXPECT_NE(body.find("<title>: none</title>\n\t\t\t\t20\n"), std::string::npos);
}

std::string shade(CountRange range, std::uint32_t count) {
  // Captures only the six hex digits that write_heat_colour sends.
  return testing::capture_response([=](ResponseWriter& out) { write_heat_colour(out, range, count); }).output;
}

TEST(WriteHeatColour, ScalesFromGreyToRed) {
  struct Case {
    CountRange range;
    std::uint32_t count;
    const char* colour;
  };
  // Red stays 0xee while green and blue fall linearly from 0xee (238) to 0x33 (51) across the
  // range. Count 2 of 0-4 is halfway: 238 - 187 * 0.5 = 144.5, rounded to 145, which is 0x91.
  // Count 2 is also halfway in 2-6 at 4. A range with equal ends gives grey, and the full 32-bit
  // range still reaches red at its top.
  const Case cases[] = {
      {{0, 4}, 0, "eeeeee"}, {{0, 4}, 1, "eebfbf"}, {{0, 4}, 2, "ee9191"},  // 144.5 rounds away from zero
      {{0, 4}, 3, "ee6262"}, {{0, 4}, 4, "ee3333"}, {{2, 6}, 4, "ee9191"},  {{3, 3}, 3, "eeeeee"},
      {{0, 0}, 0, "eeeeee"}, {{1, 4294967295u}, 4294967295u, "ee3333"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shade(c.range, c.count), c.colour) << c.range.min << "-" << c.range.max << " " << c.count;
}

TEST(WriteHitTitle, GivesCountTotalAndPercentage) {
  ChartData data;
  auto title = [&](const char* name, const char* separator, std::uint32_t count) {
    return testing::capture_response([&](ResponseWriter& out) { write_hit_title(out, data, name, separator, count); }).output;
  };
  data.total_hits = 345;
  // 12 of 345 is 3.478...%, shown with two decimals, and a full count shows 100.00%.
  EXPECT_EQ(title("S20", ": ", 12), "\t\t\t\t<title>S20: 12/345 (3.48%)</title>\n");
  EXPECT_EQ(title("", "", 345), "\t\t\t\t<title>345/345 (100.00%)</title>\n");
  data.total_hits = 0;
  // With a zero total, the count and percentage give way to none.
  EXPECT_EQ(title("S20", ": ", 0), "\t\t\t\t<title>S20: none</title>\n");
  EXPECT_EQ(title("", "", 0), "\t\t\t\t<title>: none</title>\n");
}

TEST(ChartCaption, NamesThePeriodAndTheEscapedPlayer) {
  testing::ScopedZone zone("Europe/Berlin");
  ChartData data;
  // The name holds all three characters that HTML escaping must replace.
  data.player = "Dr. <No> & Co";
  // The title, then the body up to the drawing.
  auto caption = [&] {
    const std::string output = testing::capture_response([&](ResponseWriter& out) {
                                 Calendar calendar(process_env());
                                 const ChartPage page{data, calendar};
                                 write_chart_title(out, page);
                                 out.text("|");
                                 write_chart_body(out, page);
                               }).output;
    // Cut where the drawing starts, keeping the title, the separator and the caption div.
    return output.substr(0, output.find("<svg"));
  };
  EXPECT_EQ(caption(), "Chart - Dr. &lt;No&gt; &amp; Co|\t\t<div>Dr. &lt;No&gt; &amp; Co</div>\n\t\t");
  // The caption is built from the scope and period_start. The index 3 appears nowhere in it.
  data.filter = {Scope::kWeek, 3};
  data.period_start = 1577660400;  // Monday 2019-12-30
  EXPECT_EQ(caption(),
            "Chart - W1, 2020 (Dec 30, 2019) - Dr. &lt;No&gt; &amp; Co|"
            "\t\t<div>W1, 2020 (Dec 30, 2019) - Dr. &lt;No&gt; &amp; Co</div>\n\t\t");
}

}  // namespace
}  // namespace oche
