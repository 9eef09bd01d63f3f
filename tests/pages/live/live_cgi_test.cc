// The live page through the built program run as a CGI: the scoreboard of
// the newest game, the validator that turns an unchanged poll into a 304
// without reading the data, and the error pages the data pages share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

namespace fs = std::filesystem;
using testing::CgiResult;

// The first game is over. In the second (101 double out) Ann & Bo scores 61,
// <Cy> 20, Ann & Bo busts by leaving 1, <Cy> scores 60: Ann & Bo is to
// throw on 40.
const char* const kGames =
    "Sat Jan 06 19:00:00 2024,101,Single Out,Ann,,,,,,,,\n"
    "Sat Jan 06 20:00:00 2024,101,Double Out,Ann & Bo,<Cy>,,,,,,,\n";
const char* const kRounds =
    "Sat Jan 06 19:00:30 2024,0,Ann,T20,S20,S20,100,101,1\n"
    "Sat Jan 06 19:01:00 2024,1,Ann,S1,,,1,1,1st\n"
    "Sat Jan 06 20:00:30 2024,0,Ann & Bo,T20,S1,,61,101,40\n"
    "Sat Jan 06 20:01:00 2024,1,<Cy>,S20,,,20,101,81\n"
    "Sat Jan 06 20:01:30 2024,2,Ann & Bo,S20,S19,,39,40,BUST\n"
    "Sat Jan 06 20:02:00 2024,3,<Cy>,T20,,,60,81,21\n";

CgiResult get_live(const std::string& directory, const char* if_none_match = nullptr) {
  testing::CgiRequest request;
  request.environment["QUERY_STRING"] = "page=live";
  request.environment["TZ"] = "Europe/Berlin";
  if (if_none_match != nullptr) request.environment["HTTP_IF_NONE_MATCH"] = if_none_match;
  request.directory = directory;
  return testing::run_cgi(request);
}

// The value of the ETag header line, quotes included; empty without one.
std::string entity_tag(const std::string& output) {
  const std::size_t headers_end = output.find("\n\n");
  const std::size_t line = output.find("ETag: ");
  if (line == std::string::npos || line > headers_end) return "";
  return output.substr(line + 6, output.find('\n', line) - line - 6);
}

// `text` with every occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class LivePage : public ::testing::Test {
 protected:
  void append_round(const char* row) { std::ofstream(fs::path(games_.path()) / "Rounds.csv", std::ios::app) << row; }

  testing::DataDirectory games_{kGames, kRounds}, empty_{"", ""};
  testing::TemporaryDirectory missing_;
};

TEST_F(LivePage, ShowsTheNewestGameAsAScoreboard) {
  const CgiResult result = get_live(games_.path());
  EXPECT_EQ(result.exit_status, 0);
  const std::string tag = entity_tag(result.output);
  ASSERT_EQ(tag.size(), 20u) << result.output;
  // The tag depends on the files' inodes and times; the rest is fixed.
  EXPECT_EQ(replaced(result.output, tag.substr(1, tag.size() - 2), "TAG"),
            "Content-Type: text/html\n"
            "ETag: \"TAG\"\n"
            "Cache-Control: no-cache\n"
            "\n"
            "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "\t<head>\n"
            "\t\t<meta charset=\"utf-8\">\n"
            "\t\t<title>Live</title>\n"
            "\t\t<link rel=\"icon\" type=\"image/x-icon\" href=\"resources/favicon.ico\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/main.css\">\n"
            "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/live.css\">\n"
            "\t\t<script src=\"resources/live.js\"></script>\n"
            "\t\t<noscript><meta http-equiv=\"refresh\" content=\"2\"></noscript>\n"
            "\t</head>\n"
            "\t<body>\n"
            "\t\t<div class=\"navbar\">\n"
            "\t\t\t<a href=\"?page=launcher\">Launcher</a>\n"
            "\t\t\t<a href=\"?page=history\">History</a>\n"
            "\t\t\t<a href=\"?page=statistics\">Statistics</a>\n"
            "\t\t</div>\n"
            "\t\t<div class=\"content\">\n"
            "\t\t\t<div id=\"scoreboard\" class=\"scoreboard stopped\" data-etag=\"&quot;TAG&quot;\">\n"
            "\t\t\t\t<div class=\"game\">\n"
            "\t\t\t\t\t<h1>Game 2</h1>\n"
            "\t\t\t\t\t<span class=\"state\">Not recording</span>\n"
            "\t\t\t\t\t<span class=\"rule\">101 Double Out</span>\n"
            "\t\t\t\t\t<span class=\"time\">Last round 20:02:00</span>\n"
            "\t\t\t\t</div>\n"
            "\t\t\t\t<ol class=\"players\">\n"
            "\t\t\t\t\t<li class=\"player turn\">\n"
            "\t\t\t\t\t\t<div class=\"head\"><a class=\"name\" href=\"?page=player&amp;player=Ann%20%26%20Bo\">Ann &amp; Bo</a><span class=\"badge\">To throw</span></div>\n"
            "\t\t\t\t\t\t<div class=\"remaining\">40</div>\n"
            "\t\t\t\t\t\t<div class=\"figures\">Average <span class=\"average\" title=\"3-dart average in this game\">30.50</span> Darts <span class=\"thrown\">6</span></div>\n"
            "\t\t\t\t\t\t<div class=\"last bust\">Last <span class=\"dart\">S20</span><span class=\"dart\">S19</span> <span class=\"points\">Bust</span></div>\n"
            "\t\t\t\t\t\t<div class=\"finish\" title=\"Suggested finish\">Finish <span class=\"dart\">D20</span></div>\n"
            "\t\t\t\t\t</li>\n"
            "\t\t\t\t\t<li class=\"player last-thrown\">\n"
            "\t\t\t\t\t\t<div class=\"head\"><a class=\"name\" href=\"?page=player&amp;player=%3CCy%3E\">&lt;Cy&gt;</a></div>\n"
            "\t\t\t\t\t\t<div class=\"remaining\">21</div>\n"
            "\t\t\t\t\t\t<div class=\"figures\">Average <span class=\"average\" title=\"3-dart average in this game\">40.00</span> Darts <span class=\"thrown\">6</span></div>\n"
            "\t\t\t\t\t\t<div class=\"last\">Last <span class=\"dart\">T20</span> <span class=\"points\">60</span></div>\n"
            "\t\t\t\t\t</li>\n"
            "\t\t\t\t</ol>\n"
            "\t\t\t</div>\n"
            "\t\t</div>\n"
            "\t</body>\n"
            "</html>\n");
}

TEST_F(LivePage, AnswersAPollWith304UntilARoundIsAdded) {
  const std::string tag = entity_tag(get_live(games_.path()).output);
  ASSERT_FALSE(tag.empty());
  for (const std::string& held : {tag, "W/" + tag, "\"x\", " + tag, std::string("*")}) {
    const CgiResult unchanged = get_live(games_.path(), held.c_str());
    EXPECT_EQ(unchanged.exit_status, 0) << held;
    EXPECT_EQ(unchanged.output, "Status: 304 Not Modified\nETag: " + tag + "\n\n") << held;
  }
  const CgiResult other = get_live(games_.path(), "\"0123456789abcdef.0\"");
  EXPECT_EQ(entity_tag(other.output), tag);
  EXPECT_NE(other.output.find("<h1>Game 2</h1>"), std::string::npos);

  // Ann & Bo finishes: <Cy> is left to throw on 21.
  append_round("Sat Jan 06 20:02:30 2024,4,Ann & Bo,D20,,,40,40,1st\n");
  const CgiResult changed = get_live(games_.path(), tag.c_str());
  EXPECT_EQ(changed.exit_status, 0);
  EXPECT_NE(entity_tag(changed.output), tag);
  EXPECT_NE(changed.output.find("\t\t\t\t\t\t<div class=\"remaining place\">1st</div>\n"), std::string::npos);
  EXPECT_NE(changed.output.find("\t\t\t\t\t<li class=\"player turn\">\n"
                                "\t\t\t\t\t\t<div class=\"head\"><a class=\"name\" href=\"?page=player&amp;player=%3CCy%3E\">"),
            std::string::npos);
  EXPECT_NE(changed.output.find("Finish <span class=\"dart\">S5</span><span class=\"dart\">D8</span>"),
            std::string::npos);

  // A new game replaces the scoreboard.
  std::ofstream(fs::path(games_.path()) / "Games.csv", std::ios::app)
      << "Sat Jan 06 21:00:00 2024,301,Single Out,Dee,,,,,,,,\n";
  append_round("Sat Jan 06 21:00:10 2024,0,Dee,T20,,,60,301,241\n");
  const CgiResult next_game = get_live(games_.path(), entity_tag(changed.output).c_str());
  EXPECT_NE(next_game.output.find("<h1>Game 3</h1>"), std::string::npos);
  EXPECT_NE(next_game.output.find("<div class=\"remaining\">241</div>"), std::string::npos);
}

// A broken rounds file whose identity, size and time are those of the good
// one: a poll still holding is answered without reading it, any other
// request fails with the page every data page gives.
TEST_F(LivePage, NeverReadsTheFilesForA304AndFailsLikeTheOtherDataPages) {
  const fs::path rounds = fs::path(games_.path()) / "Rounds.csv";
  // A whole second, which every runtime can set again exactly (mingw's sets
  // file times in whole seconds).
  const fs::file_time_type written = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(rounds));
  fs::last_write_time(rounds, written);
  const std::string tag = entity_tag(get_live(games_.path()).output);
  {
    std::fstream file(rounds, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::string(kRounds).rfind("T20"));
    file << "T2X";
  }
  fs::last_write_time(rounds, written);

  EXPECT_EQ(get_live(games_.path(), tag.c_str()).output, "Status: 304 Not Modified\nETag: " + tag + "\n\n");
  const CgiResult broken = get_live(games_.path());
  EXPECT_EQ(broken.exit_status, 1);
  EXPECT_EQ(testing::failure_text(broken.output), "500 Invalid scoring section in CSV file");
  EXPECT_EQ(broken.output, testing::run_query("page=history", games_.path()).output);

  // Missing files have no tag: even "*" gets the error page.
  const CgiResult missing = get_live(missing_.path().string(), "*");
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(testing::failure_text(missing.output), "500 Failed to open file");
  EXPECT_EQ(missing.output, testing::run_query("page=statistics", missing_.path().string()).output);
}

TEST_F(LivePage, WaitsForTheFirstGame) {
  const CgiResult result = get_live(empty_.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(entity_tag(result.output).empty());
  EXPECT_NE(result.output.find("\t\t\t<div id=\"scoreboard\" class=\"scoreboard\" data-etag=\"&quot;"),
            std::string::npos);
  EXPECT_NE(result.output.find("\t\t\t\t<p class=\"empty\">No game recorded yet</p>\n\t\t\t</div>\n\t\t</div>\n"),
            std::string::npos);
}

}  // namespace
}  // namespace oche
