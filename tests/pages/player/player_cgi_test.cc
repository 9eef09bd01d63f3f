// The player page through the built program run as a CGI: its parameters
// (read as the statistics page reads them), the figures of a period beside
// those of all games, the best games, the trend, and the error pages.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

using testing::CgiResult;

// January, 102 single out: Ann & Bo scores 82, then finishes 20 with one
// dart; Cy scores 5. February, 40 double out: Cy finishes with her first
// dart, Ann & Bo busts by leaving 1 and then finishes with D20.
const char* const kGames =
    "Sat Jan 06 19:00:00 2024,102,Single Out,Ann & Bo,Cy,,,,,,,\n"
    "Sat Feb 03 10:00:00 2024,40,Double Out,Cy,Ann & Bo,,,,,,,\n";
// The fields, as these tests use them, are time, round number in the game, player, up to three
// darts, points, score at the start of the round, and what is left or the place. After the BUST
// row, Ann & Bo starts the next round on 40 again.
const char* const kRounds =
    "Sat Jan 06 19:00:30 2024,0,Ann & Bo,T20,S20,S2,82,102,20\n"
    "Sat Jan 06 19:01:00 2024,1,Cy,S5,,,5,102,97\n"
    "Sat Jan 06 19:01:30 2024,2,Ann & Bo,S20,,,20,20,1st\n"
    "Sat Feb 03 10:00:30 2024,0,Cy,D20,,,40,40,1st\n"
    "Sat Feb 03 10:01:00 2024,1,Ann & Bo,S20,S19,,39,40,BUST\n"
    "Sat Feb 03 10:01:30 2024,2,Ann & Bo,D20,,,40,40,2nd\n";

// games_ holds the two games above, empty_ has both files empty, and missing_ is a directory
// without the data files.
class PlayerPage : public ::testing::Test {
 protected:
  CgiResult get(const std::string& query) const { return testing::run_query(query, games_.path()); }

  testing::DataDirectory games_{kGames, kRounds}, empty_{"", ""};
  testing::TemporaryDirectory missing_;
};

// The cells of the figures table's row headed `label`, joined by " | ".
std::string figure_row(const std::string& page, const std::string& label) {
  // Matching the text right before </th> ignores any title attribute on the header cell. "(no
  // row)" makes a missing row show in the failure message, and only cells holding plain text are
  // captured.
  const std::size_t head = page.find(">" + label + "</th>\n");
  if (head == std::string::npos) return "(no row)";
  const std::string row = page.substr(head, page.find("</tr>", head) - head);
  // Static, so the pattern is compiled once for all calls.
  static const std::regex cell("<td>([^<]*)</td>");
  std::string cells;
  for (std::sregex_iterator it(row.begin(), row.end(), cell), end; it != end; ++it)
    cells += (cells.empty() ? "" : " | ") + (*it)[1].str();
  return cells;
}

// The whole response is compared, so any change to the page's markup, escaping or figures fails
// here.
TEST_F(PlayerPage, ShowsThePeriodBesideAllGames) {
  // Month index 1 is February, the second month with games, as the option list shows.
  const CgiResult result = get("page=player&scope=month&index=1&player=Ann%20%26%20Bo");
  // In the chart y runs from 204 at 30 to 16 at 60, so 53.25 sits at 204 - 23.25 x 188 / 30 =
  // 58.3, and a single point is centred at x = (44 + 624) / 2 = 334.
  EXPECT_EQ(result.exit_status, 0);
  // February is a 3-dart bust and a one-dart D20: 3 x 40 / 4 = 30.00. All games add January's 82
  // in 3 darts and 20 in one: 3 x 142 / 8 = 53.25. No game has more than three rounds, so First-9
  // equals the average. Rounds begun on a finishable score: 1 of 2 finished in February, 2 of 4
  // overall. Each game took 4 darts.
  EXPECT_EQ(result.output,
            "Content-Type: text/html\n"
            "\n"
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "\t<head>\n"
            "\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>Player - Feb 2024 - Ann &amp; Bo</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/player.css\">\n"
            "\t\t<script src=\"resources/player.js\"></script>\n"
            "\t\t<script src=\"resources/filtering.js\"></script>\n"
            "\t</head>\n"
            "\t<body>\n"
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a href=\"?page=history\">History</a>\n"
            "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n"
            "\t\t<div class=\"content\">\n"
            "\t\t\t<h1>Ann &amp; Bo</h1>\n"
            "\t\t\t<form id=\"player\" class=\"filter\">\n"
            "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"player\">\n"
            "\t\t\t\t<input type=\"hidden\" name=\"player\" value=\"Ann &amp; Bo\">\n"
            "\t\t\t\t<label for=\"scope\">Show</label>\n"
            "\t\t\t\t<select name=\"scope\">\n"
            "\t\t\t\t\t<option>total</option>\n"
            "\t\t\t\t\t<option>year</option>\n"
            "\t\t\t\t\t<option selected>month</option>\n"
            "\t\t\t\t\t<option>week</option>\n"
            "\t\t\t\t\t<option>day</option>\n"
            "\t\t\t\t</select>\n"
            "\t\t\t\t<label for=\"index\">of</label>\n"
            "\t\t\t\t<select name=\"index\">\n"
            "\t\t\t\t\t<option>- select -</option>\n"
            "\t\t\t\t\t<option value=\"0\">Jan 2024 [1]</option>\n"
            "\t\t\t\t\t<option value=\"1\" selected>Feb 2024 [1]</option>\n"
            "\t\t\t\t</select>\n"
            "\t\t\t</form>\n"
            "\t\t\t<table class=\"figures\">\n"
            "\t\t\t\t<thead>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th></th>\n"
            "\t\t\t\t\t\t<th>Feb 2024</th>\n"
            "\t\t\t\t\t\t<th>All games</th>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</thead>\n"
            "\t\t\t\t<tbody>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Games played\">Games</th>\n"
            "\t\t\t\t\t\t<td>1</td>\n"
            "\t\t\t\t\t\t<td>2</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Games finished 1st\">Won</th>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t\t<td>1</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"3 \xc3\x97 points \xc3\xb7 darts: a round counts 3 darts, a finishing round the darts it lists; a bust scores 0\">3-dart average</th>\n"
            "\t\t\t\t\t\t<td>30.00</td>\n"
            "\t\t\t\t\t\t<td>53.25</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"The 3-dart average of each game's first three rounds\">First-9 average</th>\n"
            "\t\t\t\t\t\t<td>30.00</td>\n"
            "\t\t\t\t\t\t<td>53.25</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Finishing rounds \xc3\xb7 rounds begun on a score that one round could finish\">Checkout %</th>\n"
            "\t\t\t\t\t\t<td>50.0 (1/2)</td>\n"
            "\t\t\t\t\t\t<td>50.0 (2/4)</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"The largest score finished in one round\">Highest checkout</th>\n"
            "\t\t\t\t\t\t<td>40</td>\n"
            "\t\t\t\t\t\t<td>40</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Rounds of 100 to 139 points\">100+</th>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Rounds of 140 to 179 points\">140+</th>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Rounds of 180 points\">180</th>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t\t<td>0</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"Darts thrown\">Darts</th>\n"
            "\t\t\t\t\t\t<td>4</td>\n"
            "\t\t\t\t\t\t<td>8</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</tbody>\n"
            "\t\t\t</table>\n"
            "\t\t\t<table class=\"best\">\n"
            "\t\t\t\t<thead>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th title=\"The fewest darts to finish a game, per starting score\">Best game</th>\n"
            "\t\t\t\t\t\t<th>Feb 2024</th>\n"
            "\t\t\t\t\t\t<th>All games</th>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</thead>\n"
            "\t\t\t\t<tbody>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th>40</th>\n"
            "\t\t\t\t\t\t<td>4 darts</td>\n"
            "\t\t\t\t\t\t<td>4 darts</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th>102</th>\n"
            "\t\t\t\t\t\t<td>-</td>\n"
            "\t\t\t\t\t\t<td>4 darts</td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</tbody>\n"
            "\t\t\t</table>\n"
            // One week with games of the player: a single point, at 30.00,
            // under the dashed average of all games, 53.25.
            "\t\t\t<figure class=\"trend\">\n"
            "\t\t\t\t<figcaption>3-dart average per week; dashed: over all games</figcaption>\n"
            "\t\t\t\t<svg viewBox=\"0 0 640 240\" role=\"img\" aria-label=\"3-dart average per week\">\n"
            "\t\t\t\t\t<line class=\"grid\" x1=\"44\" y1=\"204\" x2=\"624\" y2=\"204\"/>\n"
            "\t\t\t\t\t<text class=\"value\" x=\"38\" y=\"204\" dy=\"0.35em\">30</text>\n"
            "\t\t\t\t\t<line class=\"grid\" x1=\"44\" y1=\"16\" x2=\"624\" y2=\"16\"/>\n"
            "\t\t\t\t\t<text class=\"value\" x=\"38\" y=\"16\" dy=\"0.35em\">60</text>\n"
            "\t\t\t\t\t<text class=\"period only\" x=\"334\" y=\"232\">W5, 2024 (Jan 29, 2024)</text>\n"
            "\t\t\t\t\t<line class=\"overall\" x1=\"44\" y1=\"58.3\" x2=\"624\" y2=\"58.3\"><title>All games: 53.25</title></line>\n"
            "\t\t\t\t\t<polyline class=\"line\" points=\"334.0,204.0\"/>\n"
            "\t\t\t\t\t<circle class=\"point\" cx=\"334.0\" cy=\"204.0\" r=\"4\"><title>W5, 2024 (Jan 29, 2024): 30.00 (1 game)</title></circle>\n"
            "\t\t\t\t</svg>\n"
            "\t\t\t</figure>\n"
            "\t\t</div>\n"
            "\t</body>\n"
            "</html>\n");
}

// Cy's two games are in different months; these queries pin the all-games column alone.
TEST_F(PlayerPage, ShowsAllGamesWithoutAPeriod) {
  // A week scope with no index means no period, so both queries give the single all-games column.
  for (const char* query : {"page=player&player=Cy", "page=player&player=Cy&scope=week"}) {
    const CgiResult result = get(query);
    EXPECT_EQ(result.exit_status, 0) << query;
    EXPECT_NE(result.output.find("<title>Player - Cy</title>"), std::string::npos) << query;
    // One column: the figures of all games. Cy's finish with her first dart
    // counts one dart: 3 x (5 + 40) / (3 + 1).
    EXPECT_EQ(figure_row(result.output, "3-dart average"), "33.75") << query;
    // 102 single out is a score one round can finish (T20 T14).
    EXPECT_EQ(figure_row(result.output, "Checkout %"), "50.0 (1/2)") << query;
    // Cy won February's game, her only first place.
    EXPECT_EQ(figure_row(result.output, "Won"), "1") << query;
    EXPECT_EQ(result.output.find("<th>Jan 2024</th>"), std::string::npos) << query;
  }
  // The week select lists the weeks of all games with Cy's games in each.
  EXPECT_NE(get("page=player&player=Cy&scope=week").output.find(
                "\t\t\t\t\t<option value=\"0\">W1, 2024 (Jan 1, 2024) [1]</option>\n"
                "\t\t\t\t\t<option value=\"1\">W5, 2024 (Jan 29, 2024) [1]</option>\n"),
            std::string::npos);
  // Two months apart: a line of two weekly points, labelled at both ends.
  const std::string all = get("page=player&player=Ann%20%26%20Bo").output;
  // With two points, the first sits at the left edge, x = 44, and the last week's label is
  // anchored at the right edge, 624.
  EXPECT_NE(all.find("<polyline class=\"line\" points=\"44.0,"), std::string::npos);
  EXPECT_NE(all.find("<text class=\"period last\" x=\"624\" y=\"232\">W5, 2024 (Jan 29, 2024)</text>"),
            std::string::npos);
}

TEST_F(PlayerPage, SaysSoWhenThePlayerHasNoGameInThePeriod) {
  // The periods are those of all games, as on the statistics page: Ann has
  // none in 2025, so no trend is drawn.
  testing::DataDirectory two_years{
      "Sat Jan 06 19:00:00 2024,40,Single Out,Ann,,,,,,,,\nMon Jan 06 19:00:00 2025,40,Single Out,Bo,,,,,,,,\n",
      "Sat Jan 06 19:00:30 2024,0,Ann,D20,,,40,40,1st\nMon Jan 06 19:00:30 2025,0,Bo,D20,,,40,40,1st\n"};
  // Year index 1 is 2025, a year with only Bo's game.
  const CgiResult other_year = testing::run_query("page=player&scope=year&index=1&player=Ann", two_years.path());
  // A player without games in the period still gets a page with status 0, with a note in place of
  // the chart.
  EXPECT_EQ(other_year.exit_status, 0);
  EXPECT_NE(other_year.output.find("\t\t\t<p class=\"note\">No game of the player in this period</p>\n"),
            std::string::npos);
  // Ann's one game is a one-dart D20 on 40: 3 x 40 / 1 = 120.00 over all games, and "-" where the
  // period has no dart.
  EXPECT_EQ(figure_row(other_year.output, "Games"), "0 | 1");
  EXPECT_EQ(figure_row(other_year.output, "3-dart average"), "- | 120.00");
  EXPECT_EQ(other_year.output.find("<svg"), std::string::npos);
}

// Each bad query exits with status 1 and the failure text of the error page.
TEST_F(PlayerPage, RejectsBadParametersAsTheStatisticsAndChartPagesDo) {
  struct Case {
    const char* query;
    const char* failure;
    bool empty_store = false;
  };
  // empty_store runs the case on empty files, where no player or period exists. Names match
  // exactly, so "cy" and an empty name are unknown. A query may not name total as its scope, and
  // index 2 is past the two months with games.
  const Case cases[] = {
      {"page=player", "400 Missing parameter for player name"},
      {"page=player&player=Dee", "400 Unknown player name"},
      {"page=player&player=cy", "400 Unknown player name"},
      {"page=player&player=", "400 Unknown player name"},
      {"page=player&player=Cy", "400 Unknown player name", true},
      {"page=player&player=Cy&player=Cy", "400 Duplicate key in URL encoding"},
      {"page=player&player=Cy&scope=total", "400 Unknown scope for filtering"},
      {"page=player&player=Cy&scope=Month", "400 Unknown scope for filtering"},
      {"page=player&player=Cy&scope=month&index=-1", "400 Invalid index for filtering"},
      {"page=player&player=Cy&scope=month&index=-+select+-", "400 Invalid index for filtering"},
      {"page=player&player=Cy&scope=month&index=2", "400 Index for filtering out of range"},
      {"page=player&player=Cy&scope=year&index=0", "400 Index for filtering out of range", true},
      // The checks run in order: player, filter, period index, player name.
      {"page=player&scope=x", "400 Missing parameter for player name"},
      {"page=player&player=Dee&scope=x", "400 Unknown scope for filtering"},
      {"page=player&player=Dee&scope=day&index=5", "400 Index for filtering out of range"},
  };
  for (const Case& c : cases) {
    const CgiResult result = testing::run_query(c.query, (c.empty_store ? empty_ : games_).path());
    EXPECT_EQ(result.exit_status, 1) << c.query;
    EXPECT_EQ(testing::failure_text(result.output), c.failure) << c.query;
  }
}

// Both failures must give, byte for byte, the output another data page gives for the same files.
TEST_F(PlayerPage, FailsOnTheDataFilesLikeTheOtherDataPages) {
  const std::string missing = missing_.path().string();
  // The bad scope is not reported: opening the data files fails first, with the same page the
  // statistics page gives.
  const CgiResult result = testing::run_query("page=player&scope=x", missing);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(testing::failure_text(result.output), "500 Failed to open file");
  EXPECT_EQ(result.output, testing::run_query("page=statistics", missing).output);

  // With S18 in place of S19, the darts of Ann & Bo's bust row add up to 38 against its recorded
  // 39.
  testing::DataDirectory broken{kGames, std::string(kRounds).replace(std::string(kRounds).find("S19"), 3, "S18")};
  const CgiResult replayed = testing::run_query("page=player&player=Cy", broken.path());
  EXPECT_EQ(replayed.exit_status, 1);
  // Cy's rows are untouched, yet her page gives exactly the history page's output. Only the 500
  // status is pinned, not the reason.
  EXPECT_EQ(replayed.output, testing::run_query("page=history", broken.path()).output);
  EXPECT_EQ(testing::failure_text(replayed.output).substr(0, 4), "500 ");
}

}  // namespace
}  // namespace oche
