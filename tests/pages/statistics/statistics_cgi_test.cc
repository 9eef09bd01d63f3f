// The statistics page through the built program run as a CGI: its
// parameters, its filter form and the exact bytes of its table.
#include <gtest/gtest.h>

#include <regex>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

using testing::CgiResult;

// January: one game. February: Cy and Ann & Bo play one round each while
// Dee, listed third, plays none; the next day Cy plays one round alone.
const char* const kGames =
    "Sat Jan 06 19:00:00 2024,101,Single Out,Ann & Bo,Cy,,,,,,,\n"
    "Sat Feb 03 10:00:00 2024,301,Double Out,Cy,Ann & Bo,Dee,,,,,,\n"
    "Sun Feb 04 11:00:00 2024,101,Single Out,Cy,,,,,,,,\n";
// Each row gives a time, the player's position in the game's list, the name, up to three darts,
// and then points, score before and score after: Cy's T20 T20 T20 scores 180 from 301 and leaves
// 121. Dee has no row, and no round brings a score to zero.
const char* const kRounds =
    "Sat Jan 06 19:00:30 2024,0,Ann & Bo,S1,,,1,101,100\n"
    "Sat Jan 06 19:01:00 2024,1,Cy,S5,,,5,101,96\n"
    "Sat Feb 03 10:00:30 2024,0,Cy,T20,T20,T20,180,301,121\n"
    "Sat Feb 03 10:01:00 2024,1,Ann & Bo,S1,,,1,301,300\n"
    "Sun Feb 04 11:00:20 2024,0,Cy,S20,,,20,101,81\n";

// Runs the built program as a CGI on one of three data directories: the sample games, empty games
// and rounds files, or a directory holding no data files.
class StatisticsPage : public ::testing::Test {
 protected:
  // Sends a query to the program, which reads its data from the given directory; tests that need
  // the empty or missing store call this form.
  static CgiResult get(const std::string& query, const std::string& directory) {
    return testing::run_query(query, directory);
  }

  // The usual form, which runs the query against the games of kGames and kRounds.
  CgiResult get(const std::string& query) const { return get(query, games_.path()); }

  testing::DataDirectory games_{kGames, kRounds}, empty_{"", ""};
  // Holds no data files, so loading fails before any parameter is looked at.
  testing::TemporaryDirectory missing_;
};

// "1 Name, 2 Name, ...": the table's rows by number and name cell.
std::string row_order(const std::string& page) {
  // Body rows start with a number cell and a name cell; header rows use th cells and so never
  // match. The name group stops at the first <, so it captures the escaped text, such as Ann &amp;
  // Bo.
  static const std::regex row("<tr>\n\t+<td>(\\d+)</td>\n\t+<td>([^<]*)</td>");
  std::string order;
  // Joins the matches in page order as "1 Cy, 2 Ann &amp; Bo", adding the separator only before
  // the second and later rows.
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
    order += (order.empty() ? "" : ", ") + (*it)[1].str() + " " + (*it)[2].str();
  return order;
}

std::string title_of(const std::string& page) {
  // Seven is the length of "<title>", so start points at the first character of the title text.
  const std::size_t start = page.find("<title>") + 7;
  return page.substr(start, page.find("</title>") - start);
}

// February sorted by average score per round: Cy played both February games and scores (180 + 20)
// / 2 = 100.0, Ann & Bo scores 1 / 1 = 1.0, and Dee, who has no rounds, comes last with dashes.
TEST_F(StatisticsPage, WritesTheTableOfOnePeriodSortedByAColumn) {
  // index=1 picks the second month with games; the select lists Jan 2024 with one game and Feb
  // 2024 with two, the count shown in brackets.
  const CgiResult result = get("page=statistics&scope=month&index=1&sort=score");
  EXPECT_EQ(result.exit_status, 0);
  // Cy's rounds took 30 s from the game start at 10:00:00 and 20 s, for an average of 25.0. Three
  // of Cy's four hit sections are triples, 75.0, and two of six dart slots stay empty, 33.3
  // misses. Ann & Bo's round came 30 s after Cy's, and two of its three darts miss, 66.7. The Name
  // header drops the sort parameter because an absent sort means sorting by name.
  EXPECT_EQ(result.output,
            "Content-Type: text/html\n"
            "\n"
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "\t<head>\n"
            "\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>Statistics - Feb 2024</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/statistics.css\">\n"
            "\t\t<script src=\"resources/filtering.js\"></script>\n"
            "\t</head>\n"
            "\t<body>\n"
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a href=\"?page=history\">History</a>\n"
            "\t\t\t<a class=\"active\" href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n"
            "\t\t<div class=\"content\">\n"
            "\t\t\t<form id=\"statistics\" class=\"filter\">\n"
            "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"statistics\">\n"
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
            "\t\t\t\t\t<option value=\"1\" selected>Feb 2024 [2]</option>\n"
            "\t\t\t\t</select>\n"
            "\t\t\t\t<input type=\"hidden\" name=\"sort\" value=\"score\">\n"
            "\t\t\t</form>\n"
            "\t\t\t<table>\n"
            "\t\t\t\t<thead>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th>#</th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1\" title=\"Player name (click to sort)\">Name</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=games\" title=\"Number of played games (click to sort)\">Games</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=time\" title=\"Average duration per round (click to sort)\">Time (s)</a></th>\n"
            "\t\t\t\t\t\t<th><a class=\"active\" href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=score\" title=\"Average score per round (click to sort)\">Score</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=double\" title=\"Amount of double sections (click to sort)\">Double (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=triple\" title=\"Amount of triple sections (click to sort)\">Triple (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=bust\" title=\"Amount of bust rounds (click to sort)\">Bust (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=misses\" title=\"Amount of missed dart throws (click to sort)\">Misses (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=1st\" title=\"Amount of games finished 1st (click to sort)\">1st (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=2nd\" title=\"Amount of games finished 2nd (click to sort)\">2nd (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=3rd\" title=\"Amount of games finished 3rd (click to sort)\">3rd (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=4th\" title=\"Amount of games finished 4th (click to sort)\">4th (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=5th\" title=\"Amount of games finished 5th (click to sort)\">5th (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=6th\" title=\"Amount of games finished 6th (click to sort)\">6th (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=7th\" title=\"Amount of games finished 7th (click to sort)\">7th (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=8th\" title=\"Amount of games finished 8th (click to sort)\">8th (%)</a></th>\n"
            "\t\t\t\t\t\t<th><a href=\"?page=statistics&amp;scope=month&amp;index=1&amp;sort=9th\" title=\"Amount of games finished 9th (click to sort)\">9th (%)</a></th>\n"
            "\t\t\t\t\t\t<th>Chart</th>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</thead>\n"
            "\t\t\t\t<tbody>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<td>1</td>\n"
            "\t\t\t\t\t\t<td>Cy</td>\n"
            "\t\t\t\t\t\t<td>2</td>\n"
            "\t\t\t\t\t\t<td>25.0</td>\n"
            "\t\t\t\t\t\t<td>100.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>75.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>33.3</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td><a href=\"?page=chart&amp;scope=month&amp;index=1&amp;player=Cy\" target=\"_blank\">Open</a></td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<td>2</td>\n"
            "\t\t\t\t\t\t<td>Ann &amp; Bo</td>\n"
            "\t\t\t\t\t\t<td>1</td>\n"
            "\t\t\t\t\t\t<td>30.0</td>\n"
            "\t\t\t\t\t\t<td>1.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>66.7</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td><a href=\"?page=chart&amp;scope=month&amp;index=1&amp;player=Ann%20%26%20Bo\" target=\"_blank\">Open</a></td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<td>3</td>\n"
            "\t\t\t\t\t\t<td>Dee</td>\n"
            "\t\t\t\t\t\t<td>1</td>\n"
            "\t\t\t\t\t\t<td title=\"No rounds\">-</td>\n"
            "\t\t\t\t\t\t<td title=\"No rounds\">-</td>\n"
            "\t\t\t\t\t\t<td title=\"No sections\">-</td>\n"
            "\t\t\t\t\t\t<td title=\"No sections\">-</td>\n"
            "\t\t\t\t\t\t<td title=\"No rounds\">-</td>\n"
            "\t\t\t\t\t\t<td title=\"No sections and misses\">-</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td>0.0</td>\n"
            "\t\t\t\t\t\t<td><a href=\"?page=chart&amp;scope=month&amp;index=1&amp;player=Dee\" target=\"_blank\">Open</a></td>\n"
            "\t\t\t\t\t</tr>\n"
            "\t\t\t\t</tbody>\n"
            "\t\t\t</table>\n"
            "\t\t</div>\n"
            "\t</body>\n"
            "</html>\n");
}

// Without a scope every game counts, the title names no period and the rows come by name. With no
// sort parameter the Name header is active, and the page writes neither a hidden sort field nor an
// index select.
TEST_F(StatisticsPage, CountsAllGamesWithoutAScope) {
  const CgiResult by_name = get("page=statistics");
  EXPECT_EQ(by_name.exit_status, 0);
  EXPECT_EQ(title_of(by_name.output), "Statistics");
  EXPECT_EQ(row_order(by_name.output), "1 Ann &amp; Bo, 2 Cy, 3 Dee");
  EXPECT_NE(by_name.output.find("<th><a class=\"active\" href=\"?page=statistics\" title=\"Player name"),
            std::string::npos);
  EXPECT_EQ(by_name.output.find("name=\"sort\""), std::string::npos);
  EXPECT_EQ(by_name.output.find("name=\"index\""), std::string::npos);

  // Sorting by games over all three: Cy played 3, Ann & Bo 2 and Dee 1. The chosen sort survives a
  // form submit through the hidden field, and the chart link carries no scope or index.
  const CgiResult by_games = get("page=statistics&sort=games");
  EXPECT_EQ(row_order(by_games.output), "1 Cy, 2 Ann &amp; Bo, 3 Dee");
  EXPECT_NE(by_games.output.find("<input type=\"hidden\" name=\"sort\" value=\"games\">"), std::string::npos);
  EXPECT_NE(by_games.output.find("<a class=\"active\" href=\"?page=statistics&amp;sort=games\""), std::string::npos);
  // The chart link percent-encodes the space as %20 and the ampersand as %26.
  EXPECT_NE(by_games.output.find("<a href=\"?page=chart&amp;player=Ann%20%26%20Bo\""), std::string::npos);
}

// A scope without an index lists its periods, each with its game count, but writes no table and
// keeps the plain title.
TEST_F(StatisticsPage, ListsThePeriodsWithoutATableUntilOneIsChosen) {
  const CgiResult days = get("page=statistics&scope=day");
  EXPECT_EQ(days.exit_status, 0);
  EXPECT_EQ(title_of(days.output), "Statistics");
  // day is marked selected, and each of the three days had one game, hence [1] on every option.
  EXPECT_NE(days.output.find("\t\t\t\t\t<option selected>day</option>\n"), std::string::npos);
  EXPECT_NE(days.output.find("\t\t\t\t\t<option>- select -</option>\n"
                             "\t\t\t\t\t<option value=\"0\">Jan 6, 2024 [1]</option>\n"
                             "\t\t\t\t\t<option value=\"1\">Feb 3, 2024 [1]</option>\n"
                             "\t\t\t\t\t<option value=\"2\">Feb 4, 2024 [1]</option>\n"
                             "\t\t\t\t</select>\n"),
            std::string::npos);
  EXPECT_EQ(days.output.find("<table>"), std::string::npos);

  // Week index 0 is the week of Sat Jan 6 2024, starting Monday Jan 1, so only the January game's
  // two players appear.
  const CgiResult week = get("page=statistics&scope=week&index=0");
  EXPECT_EQ(title_of(week.output), "Statistics - W1, 2024 (Jan 1, 2024)");
  EXPECT_EQ(row_order(week.output), "1 Ann &amp; Bo, 2 Cy");

  // No games: the form alone.
  for (const char* query : {"page=statistics", "page=statistics&scope=year"}) {
    // With no games, neither the total nor a year scope has a period or a row, so the content div
    // closes right after the form.
    const CgiResult empty = get(query, empty_.path());
    EXPECT_EQ(empty.exit_status, 0) << query;
    EXPECT_NE(empty.output.find("\t\t\t</form>\n\t\t</div>\n"), std::string::npos) << query;
    EXPECT_EQ(empty.output.find("<table>"), std::string::npos) << query;
  }
}

// Each bad query ends the program with status 1. The data files are read before any parameter is
// checked, so a missing file gives 500 even when the sort is also bad.
TEST_F(StatisticsPage, RejectsBadParameters) {
  struct Case {
    const char* query;
    const char* failure;
    // Set only where the failure depends on having no periods at all.
    bool empty_store = false;
  };
  // Sort names match exactly, and name has no value of its own. total is refused as an explicit
  // scope. The placeholder option has no value attribute, so it submits its text "- select -",
  // which is no index. Here month indexes run 0 to 1 and day indexes 0 to 2, and an empty store
  // has no year to pick.
  const Case cases[] = {
      {"page=statistics&sort=", "400 Unknown column for sorting"},
      {"page=statistics&sort=Games", "400 Unknown column for sorting"},
      {"page=statistics&sort=name", "400 Unknown column for sorting"},
      {"page=statistics&sort=games&sort=games", "400 Duplicate key in URL encoding"},
      {"page=statistics&scope=total", "400 Unknown scope for filtering"},
      {"page=statistics&scope=month&scope=month", "400 Duplicate key in URL encoding"},
      {"page=statistics&scope=month&index=-+select+-", "400 Invalid index for filtering"},
      {"page=statistics&scope=month&index=2", "400 Index for filtering out of range"},
      {"page=statistics&scope=day&index=3", "400 Index for filtering out of range"},
      {"page=statistics&scope=year&index=0", "400 Index for filtering out of range", true},
      // The checks run in order: filter, sort column, period index.
      {"page=statistics&sort=x&scope=total", "400 Unknown scope for filtering"},
      {"page=statistics&sort=x&scope=month&index=9", "400 Unknown column for sorting"},
  };
  for (const Case& c : cases) {
    const CgiResult result = get(c.query, (c.empty_store ? empty_ : games_).path());
    EXPECT_EQ(result.exit_status, 1) << c.query;
    // The comparison looks only at the failure's status and message, as failure_text extracts them
    // from the output.
    EXPECT_EQ(testing::failure_text(result.output), c.failure) << c.query;
  }
  // The data files are read first.
  EXPECT_EQ(testing::failure_text(get("page=statistics&sort=x", missing_.path().string()).output), "500 Failed to open file");
}

}  // namespace
}  // namespace oche
