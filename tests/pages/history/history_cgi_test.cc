// The history page through the built program run as a CGI: which games a
// query pages to, the paging form, and the round tables with their replayed
// busts, remaining scores and places.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using testing::CgiResult;
using testing::TemporaryDirectory;

using DataFiles = testing::DataDirectory;
using testing::run_query;

// Ten one-dart games of one player, ten minutes apart: game n starts at
// 10:0n on the first of January.
DataFiles ten_games() {
  // Each game starts on a score of 1 in single out, and Ann ends it with one S1, placed 1st. A
  // round row holds the round index, the player, three darts, their sum, the score before, and the
  // rest or place.
  std::string games, rounds;
  char row[128];
  for (int minute = 0; minute < 10; ++minute) {
    // The minute is zero-padded and rises with each row, so games are written oldest first and
    // numbered 1 to 10 in that order.
    std::snprintf(row, sizeof row, "Mon Jan 01 10:%02d:00 2024,1,Single Out,Ann,,,,,,,,\n", minute);
    games += row;
    std::snprintf(row, sizeof row, "Mon Jan 01 10:%02d:30 2024,0,Ann,S1,,,1,1,1st\n", minute);
    rounds += row;
  }
  // The two texts become the directory's games and rounds files.
  return DataFiles(games, rounds);
}

// The numbers of the games shown, in page order ("" for none), or
// "<status> <detail>" of a failure.
std::string shown_games(const CgiResult& result) {
  // A failure is reduced to status and detail. A page without game headings gives the empty
  // string.
  if (result.exit_status != 0) return testing::failure_text(result.output);
  static const std::regex heading("<h1>Game (\\d+)</h1>");
  std::string numbers;
  for (std::sregex_iterator it(result.output.begin(), result.output.end(), heading), end; it != end; ++it)
    numbers += (numbers.empty() ? "" : " ") + (*it)[1].str();
  return numbers;
}

// Cuts from the form's opening tag through "</form>\n", whose 8 characters are kept. A page
// without a form gives the empty string.
std::string form_of(const std::string& output) {
  std::size_t start = output.find("\t\t\t<form");
  std::size_t end = output.find("</form>\n");
  if (start == std::string::npos || end == std::string::npos) return "";
  return output.substr(start, end + 8 - start);
}

TEST(HistoryPaging, ShowsTheRequestedGamesNewestFirstOrFails) {
  DataFiles ten = ten_games();
  DataFiles empty("", "");
  TemporaryDirectory missing;
  struct Case {
    const std::string& directory;
    const char* query;
    const char* outcome;
  };
  const std::string ten_dir = ten.path(), empty_dir = empty.path(), missing_dir = missing.path().string();
  // Paging counts from the newest game: index i with size s shows games 10 - i down to 11 - i - s.
  // So index 7 with size 3 shows 3 2 1, and index 8 would run past game 1. Without a size, nothing
  // is shown and even a repeated index passes unread. A size without an index also shows no game.
  // Spaces around a number and a leading plus are accepted. A fraction, trailing text, an empty
  // value, a minus sign or leading zeros are not. The size may not exceed the number of games, so
  // with no games every size is out of range.
  const Case cases[] = {
      {ten_dir, "page=history", ""},
      {ten_dir, "page=history&index=x", ""},  // without a size, index is never read
      {ten_dir, "page=history&index=1&index=2", ""},
      {ten_dir, "page=history&size=3", ""},
      {ten_dir, "page=history&size=3&index=0", "10 9 8"},
      {ten_dir, "page=history&size=3&index=7", "3 2 1"},
      {ten_dir, "page=history&size=10&index=0", "10 9 8 7 6 5 4 3 2 1"},
      {ten_dir, "page=history&size=1&index=9", "1"},
      {ten_dir, "page=history&size=%203%20&index=%2B4", "6 5 4"},
      {ten_dir, "page=history&size=3&index=8", "400 Index for paging out of range"},
      {ten_dir, "page=history&size=11", "400 Size for paging out of range"},
      {ten_dir, "page=history&size=0", "400 Invalid size for paging"},
      {ten_dir, "page=history&size=-1", "400 Invalid size for paging"},
      {ten_dir, "page=history&size=2x", "400 Invalid size for paging"},
      {ten_dir, "page=history&size=", "400 Invalid size for paging"},
      {ten_dir, "page=history&size=000000003&index=0", "400 Invalid size for paging"},
      {ten_dir, "page=history&size=3&index=-1", "400 Invalid index for paging"},
      {ten_dir, "page=history&size=3&index=1.5", "400 Invalid index for paging"},
      {ten_dir, "page=history&size=3&size=3", "400 Duplicate key in URL encoding"},
      {ten_dir, "page=history&size=3&index=0&index=0", "400 Duplicate key in URL encoding"},
      {empty_dir, "page=history", ""},
      {empty_dir, "page=history&size=1", "400 Size for paging out of range"},
      // The records are loaded before the query is looked at.
      {missing_dir, "page=history&size=x", "500 Failed to open file"},
  };
  for (const Case& c : cases) {
    CgiResult result = run_query(c.query, c.directory);
    EXPECT_EQ(shown_games(result), c.outcome) << c.query;
    // Every failed run begins its output with a Status header instead of a page.
    if (result.exit_status != 0) {
      EXPECT_EQ(result.output.rfind("Status: ", 0), 0u) << c.query;
    }
  }
}

TEST(HistoryPaging, FormOffersSizesAndTheGamesAPageCanBeginWith) {
  DataFiles ten = ten_games();
  DataFiles empty("", "");
  // The size select always opens with a placeholder option.
  const std::string size_head =
      "\t\t\t<form id=\"history\" class=\"filter\">\n"
      "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"history\">\n"
      "\t\t\t\t<label for=\"size\">Show</label>\n"
      "\t\t\t\t<select name=\"size\">\n"
      "\t\t\t\t\t<option>- select -</option>\n";
  // Sizes run from 1 up to the number of games. With empty files none are listed, and the form
  // ends after the size select.
  const std::string sizes_none_selected =
      "\t\t\t\t\t<option>1</option>\n\t\t\t\t\t<option>2</option>\n\t\t\t\t\t<option>3</option>\n"
      "\t\t\t\t\t<option>4</option>\n\t\t\t\t\t<option>5</option>\n\t\t\t\t\t<option>6</option>\n"
      "\t\t\t\t\t<option>7</option>\n\t\t\t\t\t<option>8</option>\n\t\t\t\t\t<option>9</option>\n"
      "\t\t\t\t\t<option>10</option>\n";
  const std::string sizes_three_selected =
      "\t\t\t\t\t<option>1</option>\n\t\t\t\t\t<option>2</option>\n\t\t\t\t\t<option selected>3</option>\n"
      "\t\t\t\t\t<option>4</option>\n\t\t\t\t\t<option>5</option>\n\t\t\t\t\t<option>6</option>\n"
      "\t\t\t\t\t<option>7</option>\n\t\t\t\t\t<option>8</option>\n\t\t\t\t\t<option>9</option>\n"
      "\t\t\t\t\t<option>10</option>\n";
  // The index select appears only once a size has been chosen.
  const std::string index_head =
      "\t\t\t\t</select>\n"
      "\t\t\t\t<label for=\"index\">from game</label>\n"
      "\t\t\t\t<select name=\"index\">\n"
      "\t\t\t\t\t<option>- select -</option>\n";
  const std::string tail = "\t\t\t\t</select>\n\t\t\t</form>\n";
  // With size 3, indexes 0 to 7 are offered. Each is labelled with its page's newest game, 10
  // minus the index, so value 2 reads 8. An argument of -1 marks no option selected.
  auto index_options = [](int selected) {
    std::string options;
    const char* labels[] = {"10", "9", "8", "7", "6", "5", "4", "3"};
    for (int value = 0; value < 8; ++value)
      options += "\t\t\t\t\t<option value=\"" + std::to_string(value) + "\"" + (value == selected ? " selected" : "") +
                 ">" + labels[value] + "</option>\n";
    return options;
  };
  struct Case {
    std::string directory;
    const char* query;
    std::string form;
  };
  const Case cases[] = {
      {empty.path(), "page=history", size_head + tail},
      {ten.path(), "page=history", size_head + sizes_none_selected + tail},
      {ten.path(), "page=history&size=3", size_head + sizes_three_selected + index_head + index_options(-1) + tail},
      {ten.path(), "page=history&size=3&index=2",
       size_head + sizes_three_selected + index_head + index_options(2) + tail},
  };
  for (const Case& c : cases) {
    CgiResult result = run_query(c.query, c.directory);
    EXPECT_EQ(result.exit_status, 0) << c.query;
    EXPECT_EQ(form_of(result.output), c.form) << c.query;
  }
}

// A double-out game of 60 in summer time. Ann busts by leaving 1, then by
// leaving 0 on a single, and finishes first with her fifth round's second
// dart; B&o misses all three darts once, busts, and is left on 5 when the
// record stops after four of his rounds.
const char kSummerGame[] = "Mon Jul 01 20:00:00 2024 DST,60,Double Out,Ann,B&o,,,,,,,\n";
// The rows carry a DST mark that the page leaves out of every time it shows. Ann's second round
// takes 30 to 1, which double out cannot finish. B&o's T20 and Ann's S20 each reach exactly 0
// without a double, so both bust. Her S10 then D5 take 20 to 0 on a double.
const char kSummerRounds[] =
    "Mon Jul 01 20:01:00 2024 DST,0,Ann,S20,S10,,30,60,30\n"
    "Mon Jul 01 20:02:00 2024 DST,1,B&o,,,,0,60,60\n"
    "Mon Jul 01 20:03:00 2024 DST,2,Ann,S20,S9,,29,30,BUST\n"
    "Mon Jul 01 20:04:00 2024 DST,3,B&o,T20,,,60,60,BUST\n"
    "Mon Jul 01 20:05:00 2024 DST,4,Ann,S10,,,10,30,20\n"
    "Mon Jul 01 20:06:00 2024 DST,5,B&o,S5,S5,S5,15,60,45\n"
    "Mon Jul 01 20:07:00 2024 DST,6,Ann,S20,,,20,20,BUST\n"
    "Mon Jul 01 20:08:00 2024 DST,7,B&o,D20,,,40,45,5\n"
    "Mon Jul 01 20:09:00 2024 DST,8,Ann,S10,D5,,20,20,1st\n";

TEST(HistoryGame, WritesTheWholePageOfOneGameExactly) {
  DataFiles files(kSummerGame, kSummerRounds);
  // Size 1 with index 0 selects the only game.
  CgiResult result = run_query("page=history&size=1&index=0", files.path());
  EXPECT_EQ(result.exit_status, 0);
  // A disabled group fills a player's three dart cells where he has no round. The filler spans the
  // five round rows for an unused player column and is written only in the first row.
  const std::string disabled_group = "\t\t\t\t\t\t<td colspan=\"3\" class=\"disabled\"></td>\n";
  const std::string filler = "\t\t\t\t\t\t<td colspan=\"3\" rowspan=\"5\" class=\"disabled\"></td>\n";
  const std::string disabled_dart = "\t\t\t\t\t\t<td class=\"disabled\"></td>\n";
  std::string seven_groups, seven_fillers;
  // The two players are padded with seven unused groups, nine in all here.
  for (int i = 0; i < 7; ++i) seven_groups += disabled_group, seven_fillers += filler;
  // Each round row holds the round number, then three dart cells per player. Only a round's last
  // dart carries its outcome and time: Rest with the score left, Bust, or Placed with the place.
  // Bust and finishing darts also get a class. B&o's first round threw no darts, so all his cells
  // are disabled and show no rest. The last row gives Ann's place and B&o's remaining 5, since he
  // never finished. His name is escaped in the header.
  EXPECT_EQ(result.output,
            "Content-Type: text/html\n"
            "\n"
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "\t<head>\n"
            "\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>History</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/history.css\">\n"
            "\t\t<script src=\"resources/filtering.js\"></script>\n"
            "\t</head>\n"
            "\t<body>\n"
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a class=\"active\" href=\"?page=history\">History</a>\n"
            "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n"
            "\t\t<div class=\"content\">\n"
            "\t\t\t<form id=\"history\" class=\"filter\">\n"
            "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"history\">\n"
            "\t\t\t\t<label for=\"size\">Show</label>\n"
            "\t\t\t\t<select name=\"size\">\n"
            "\t\t\t\t\t<option>- select -</option>\n"
            "\t\t\t\t\t<option selected>1</option>\n"
            "\t\t\t\t</select>\n"
            "\t\t\t\t<label for=\"index\">from game</label>\n"
            "\t\t\t\t<select name=\"index\">\n"
            "\t\t\t\t\t<option>- select -</option>\n"
            "\t\t\t\t\t<option value=\"0\" selected>1</option>\n"
            "\t\t\t\t</select>\n"
            "\t\t\t</form>\n"
            "\t\t\t<h1>Game 1</h1>\n"
            "\t\t\t<div>Mon Jul 01 20:00:00 2024</div>\n"
            "\t\t\t<div>Score 60</div>\n"
            "\t\t\t<div>Double Out</div>\n"
            "\t\t\t<table>\n"
            "\t\t\t\t<thead>\n"
            "\t\t\t\t\t<tr>\n"
            "\t\t\t\t\t\t<th></th>\n"
            "\t\t\t\t\t\t<th colspan=\"3\">Ann</th>\n"
            "\t\t\t\t\t\t<th colspan=\"3\">B&amp;o</th>\n" +
                seven_groups +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t</thead>\n"
                "\t\t\t\t<tbody>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td title=\"Round\">1</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 1\">S20</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 2 | Rest 30 | Mon Jul 01 20:01:00 2024\">S10</td>\n" +
                disabled_dart + disabled_dart + disabled_dart + disabled_dart + seven_fillers +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td title=\"Round\">2</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 1\">S20</td>\n"
                "\t\t\t\t\t\t<td class=\"bust\" title=\"Dart 2 | Bust | Mon Jul 01 20:03:00 2024\">S9</td>\n" +
                disabled_dart +
                "\t\t\t\t\t\t<td class=\"bust\" title=\"Dart 1 | Bust | Mon Jul 01 20:04:00 2024\">T20</td>\n" +
                disabled_dart + disabled_dart +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td title=\"Round\">3</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 1 | Rest 20 | Mon Jul 01 20:05:00 2024\">S10</td>\n" +
                disabled_dart + disabled_dart +
                "\t\t\t\t\t\t<td title=\"Dart 1\">S5</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 2\">S5</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 3 | Rest 45 | Mon Jul 01 20:06:00 2024\">S5</td>\n"
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td title=\"Round\">4</td>\n"
                "\t\t\t\t\t\t<td class=\"bust\" title=\"Dart 1 | Bust | Mon Jul 01 20:07:00 2024\">S20</td>\n" +
                disabled_dart + disabled_dart +
                "\t\t\t\t\t\t<td title=\"Dart 1 | Rest 5 | Mon Jul 01 20:08:00 2024\">D20</td>\n" +
                disabled_dart + disabled_dart +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td title=\"Round\">5</td>\n"
                "\t\t\t\t\t\t<td title=\"Dart 1\">S10</td>\n"
                "\t\t\t\t\t\t<td class=\"finished\" title=\"Dart 2 | Placed 1st | Mon Jul 01 20:09:00 2024\">D5</td>\n" +
                disabled_dart + disabled_group +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t\t<tr>\n"
                "\t\t\t\t\t\t<td class=\"disabled\"></td>\n"
                "\t\t\t\t\t\t<td colspan=\"3\" class=\"place\" title=\"Place\">1st</td>\n"
                "\t\t\t\t\t\t<td colspan=\"3\" class=\"score\" title=\"Score\">5</td>\n" +
                seven_groups +
                "\t\t\t\t\t</tr>\n"
                "\t\t\t\t</tbody>\n"
                "\t\t\t</table>\n"
                "\t\t</div>\n"
                "\t</body>\n"
                "</html>\n");
}

// Three players on 10, single out: Cy finishes in the first round, Ann in the
// second, Bob busts by going below 0 and is left on 1.
TEST(HistoryGame, HandsOutPlacesInFinishingOrder) {
  // Cy's two S5 take 10 to 0, and Ann's second S5 takes her 5 to 0. Bob's S20 on 10 goes below
  // zero and busts, and his S9 leaves 1.
  DataFiles files("Mon Jan 01 10:00:00 2024,10,Single Out,Ann,Bob,Cy,,,,,,\n",
                  "Mon Jan 01 10:00:10 2024,0,Ann,S5,,,5,10,5\n"
                  "Mon Jan 01 10:00:20 2024,1,Bob,S20,,,20,10,BUST\n"
                  "Mon Jan 01 10:00:30 2024,2,Cy,S5,S5,,10,10,1st\n"
                  "Mon Jan 01 10:00:40 2024,3,Ann,S5,,,5,5,2nd\n"
                  "Mon Jan 01 10:00:50 2024,4,Bob,S9,,,9,10,1\n");
  CgiResult result = run_query("page=history&size=1&index=0", files.path());
  ASSERT_EQ(result.exit_status, 0);
  const std::string& page = result.output;
  // Places follow the order in which players reached zero, not the order they throw in.
  for (const char* cell : {
           "<td class=\"bust\" title=\"Dart 1 | Bust | Mon Jan 01 10:00:20 2024\">S20</td>\n",
           "<td class=\"finished\" title=\"Dart 2 | Placed 1st | Mon Jan 01 10:00:30 2024\">S5</td>\n",
           "<td class=\"finished\" title=\"Dart 1 | Placed 2nd | Mon Jan 01 10:00:40 2024\">S5</td>\n",
           "<td title=\"Dart 1 | Rest 1 | Mon Jan 01 10:00:50 2024\">S9</td>\n",
       })
    EXPECT_NE(page.find(cell), std::string::npos) << cell;
  // The place row follows player order: Ann 2nd, Bob's remaining 1, Cy 1st, then the first unused
  // group.
  EXPECT_NE(page.find("\t\t\t\t\t\t<td class=\"disabled\"></td>\n"
                      "\t\t\t\t\t\t<td colspan=\"3\" class=\"place\" title=\"Place\">2nd</td>\n"
                      "\t\t\t\t\t\t<td colspan=\"3\" class=\"score\" title=\"Score\">1</td>\n"
                      "\t\t\t\t\t\t<td colspan=\"3\" class=\"place\" title=\"Place\">1st</td>\n"
                      "\t\t\t\t\t\t<td colspan=\"3\" class=\"disabled\"></td>\n"),
            std::string::npos);
}

}  // namespace
}  // namespace oche
