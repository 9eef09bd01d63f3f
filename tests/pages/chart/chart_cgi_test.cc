// The chart page through the built program run as a CGI: its parameters, the
// period walk, and the order in which faults are reported.
#include <gtest/gtest.h>

#include <regex>

#include "chart_fixture.h"
#include "support/cgi_process.h"
#include "support/failure_text.h"

namespace oche {
namespace {

// Which data a request finds: the chart fixture's two files, both files present but empty, or a
// directory with no data files at all.
enum class Data { kFixture, kEmpty, kMissing };

// Each call gets its own temporary directory, so no case sees another's files. The query always
// begins with page=chart, and a case's own text only adds parameters after it.
testing::CgiResult request(Data data, const std::string& query) {
  testing::TemporaryDirectory directory;
  if (data == Data::kFixture) testing::write_data_files(directory.path(), testing::kChartGames, testing::kChartRounds);
  if (data == Data::kEmpty) testing::write_data_files(directory.path(), "", "");
  return testing::run_query("page=chart&" + query, directory.path().string());
}

// "<title> | <tooltip of the double bull>" of a page, or "<status> <detail>".
std::string outcome(const testing::CgiResult& result) {
  // A failed run is reduced to its status and detail, so a case can name the fault without the
  // rest of the error output.
  if (result.exit_status != 0) return testing::failure_text(result.output);
  // The first title is the document's head. The lazy gap then stops at the next title, the tooltip
  // of the first shape drawn, which is the double bull. [\s\S] is needed because the dot of
  // std::regex does not match a newline.
  static const std::regex shown("<title>([^<]*)</title>[\\s\\S]*?<title>([^<]*)</title>");
  std::smatch match;
  // A successful run without both titles yields a fixed text, so the case fails with a readable
  // mismatch.
  if (!std::regex_search(result.output, match, shown)) return "unreadable page";
  return match[1].str() + " | " + match[2].str();
}

TEST(ChartCgi, SelectsThePlayerAndPeriod) {
  struct Case {
    Data data;
    const char* query;
    const char* outcome;
  };
  // Year indexes count only years that hold games: with nothing in 2020, year 1 is 2021. The order
  // of faults shows here. With no files, opening fails before the bogus scope or the missing
  // player is looked at. An index is checked against the periods before the player is sought, so
  // empty files report an out-of-range index. The player is sought only among those in the chosen
  // period, so Ann in 2021 is unknown even with a valid, space-padded index.
  const Case cases[] = {
      {Data::kFixture, "player=Ann", "Chart - Ann | D25: 1/3 (33.33%)"},
      {Data::kFixture, "player=Bob", "Chart - Bob | D25: 0/2 (0.00%)"},
      {Data::kFixture, "player=Ann&index=x", "Chart - Ann | D25: 1/3 (33.33%)"},  // no scope: index unread
      {Data::kFixture, "player=Bob&scope=year&index=0", "Chart - 2019 - Bob | D25: 0/1 (0.00%)"},
      {Data::kFixture, "player=Bob&scope=year&index=1", "Chart - 2021 - Bob | D25: 0/1 (0.00%)"},
      {Data::kFixture, "player=Dee&scope=year&index=1", "Chart - 2021 - Dee | D25: none"},
      {Data::kFixture, "player=Bob&scope=day&index=1", "Chart - Jan 1, 2021 - Bob | D25: 0/1 (0.00%)"},
      {Data::kFixture, "player=Ann&scope=week&index=0", "Chart - W1, 2020 (Dec 30, 2019) - Ann | D25: 1/3 (33.33%)"},
      {Data::kFixture, "player=Ann&scope=year&index=%201%20", "400 Unknown player name"},  // only in 2019
      {Data::kFixture, "player=Ann&scope=year&index=2", "400 Index for filtering out of range"},
      {Data::kFixture, "player=Ann&scope=month&index=99999999", "400 Index for filtering out of range"},
      {Data::kFixture, "player=Ann&scope=year", "400 Missing index for filtering"},
      {Data::kFixture, "player=Ann&scope=year&index=-1", "400 Invalid index for filtering"},
      {Data::kFixture, "player=Ann&scope=total&index=0", "400 Unknown scope for filtering"},
      {Data::kFixture, "player=Ann&scope=Year&index=0", "400 Unknown scope for filtering"},
      {Data::kFixture, "player=ann", "400 Unknown player name"},
      {Data::kFixture, "player=Ann%20", "400 Unknown player name"},
      {Data::kFixture, "player=", "400 Unknown player name"},
      {Data::kFixture, "player=Ann&player=Ann", "400 Duplicate key in URL encoding"},
      {Data::kFixture, "scope=bogus", "400 Missing parameter for player name"},
      {Data::kEmpty, "player=Ann", "400 Unknown player name"},
      {Data::kEmpty, "player=Ann&scope=day&index=0", "400 Index for filtering out of range"},
      {Data::kMissing, "scope=bogus", "500 Failed to open file"},
  };
  // Each case starts a separate run of the program, and the query is printed beside a mismatch.
  for (const Case& c : cases) EXPECT_EQ(outcome(request(c.data, c.query)), c.outcome) << c.query;
}

TEST(ChartCgi, WritesTheWholePageWithoutNavigation) {
  const testing::CgiResult result = request(Data::kFixture, "player=Bob&scope=year&index=0");
  EXPECT_EQ(result.exit_status, 0);
  // rfind at position 0 tests that the output starts with the whole head. The first 800 characters
  // are printed if it does not.
  EXPECT_EQ(result.output.rfind("Content-Type: text/html\n\n<!DOCTYPE html>\n<html lang=\"en\">\n\t<head>\n"
                                "\t\t<meta charset=\"utf-8\">\n"
                                "\t\t<title>Chart - 2019 - Bob</title>\n"
                                "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
                                "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
                                "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/chart.css\">\n"
                                "\t\t<script src=\"resources/chart.js\"></script>\n"
                                "\t</head>\n\t<body>\n"
                                "\t\t<div>2019 - Bob</div>\n"
                                "\t\t<svg viewBox=\"-205.85 -205.85 411.7 411.7\">\n",
                                0),
            0u)
      << result.output.substr(0, 800);
  // Unlike the history page, the chart page carries no navigation bar.
  EXPECT_EQ(result.output.find("navbar"), std::string::npos);
  // Bob's only dart of 2019 was S1, so it is one of one, 100.00%.
  EXPECT_NE(result.output.find("<title>S1: 1/1 (100.00%)</title>"), std::string::npos);
  // The drawing ends with a number label, and the document closes right after the svg.
  EXPECT_TRUE(result.output.ends_with("\t\t\t</text>\n\t\t</svg>\n\t</body>\n</html>\n"));
}

}  // namespace
}  // namespace oche
