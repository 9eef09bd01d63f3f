// oche-check: broken files named by file and line, in-process and as the
// built program; the CGI program fails on the same files with the same
// message; and the summary of files that load.
#include "check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "records/zone.h"
#include "support/cgi_process.h"
#include "support/failure_text.h"
#include "support/memory_env.h"
#include "support/temporary_directory.h"

namespace oche::check {
namespace {

const std::string kGame = "Sat Jan 06 19:00:00 2024,101,Single Out,Ann,Bob,,,,,,,\n";
const std::string kLaterGame = "Sat Jan 06 19:10:00 2024,301,Double Out,Cy,,,,,,,,\n";
// The rounds of kGame, one line each: Ann finishes 1st, then Bob 2nd.
const std::string kRound[] = {
    "Sat Jan 06 19:00:30 2024,0,Ann,T20,S20,S1,81,101,20\n",
    "Sat Jan 06 19:01:00 2024,1,Bob,S20,S20,S5,45,101,56\n",
    "Sat Jan 06 19:01:30 2024,2,Ann,S20,,,20,20,1st\n",
    "Sat Jan 06 19:02:00 2024,3,Bob,S20,S20,,40,56,16\n",
    "Sat Jan 06 19:02:30 2024,4,Bob,S10,S10,,20,16,BUST\n",
    "Sat Jan 06 19:03:00 2024,5,Bob,D8,,,16,16,2nd\n",
};
// The six rounds of kGame in order, which together make up its rounds file.
const std::string kRounds = kRound[0] + kRound[1] + kRound[2] + kRound[3] + kRound[4] + kRound[5];
const std::string kLaterRound = "Sat Jan 06 19:10:30 2024,0,Cy,D20,,,40,301,261\n";

std::string crlf(std::string text) {
  // Each \r goes before its \n, and at += 2 moves past both so the same \n is not found again:
  // "a\nb\n" becomes "a\r\nb\r\n".
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, 1, '\r');
  return text;
}

// One player who misses 499 times; then a round with a bad timestamp.
std::string misses_then_bad_timestamp() {
  std::string rounds;
  for (int index = 0; index < 499; ++index)
    rounds += "Sat Jan 06 19:00:30 2024," + std::to_string(index) + ",Ann,,,,0,999,999\n";
  return rounds + "Sat Jan 06 19:00:30 2024 CET,499,Ann,,,,0,999,999\n";
}

struct BrokenFiles {
  const char* name;
  std::optional<std::string> games, rounds;
  const char* where;  // FILE or FILE:LINE
  const char* message;
};

const BrokenFiles kBrokenFiles[] = {
    {"a bad round deep in the file", "Sat Jan 06 19:00:00 2024,999,Single Out,Ann,,,,,,,,\n",
     misses_then_bad_timestamp(), "Rounds.csv:500", "Invalid timestamp in round from CSV file"},
    {"a quoted field over two lines before the fault", kGame,
     "\"Sat Jan 06\n19:00:30 2024\",0,Ann,T20,S20,S1,81,101,20\n" + kRound[1] +
         "Sat Jan 06 19:01:30 2024,2,Bob,S20,,,20,56,36\n",
     "Rounds.csv:4", "Unexpected player in round from CSV file for the current game"},
    {"CR LF files", crlf(kGame), crlf(kRound[0] + kRound[1] + "Sat Jan 06 19:01:30 2024,2,Ann,S0,,,0,20,20\n"),
     "Rounds.csv:3", "Invalid scoring section in CSV file"},
    {"a game left over at the end", kGame + kLaterGame, kRounds, "Games.csv:2",
     "No round exists for game in CSV files"},
    {"an empty line ends the rounds early", kGame + kLaterGame, kRounds + "\n" + kLaterRound, "Games.csv:2",
     "No round exists for game in CSV files"},
    {"a games row read for its first round", kGame + "Sat Jan 06 19:10:00 2024,301,double out,Cy,,,,,,,,\n",
     kRounds + kLaterRound, "Games.csv:2", "Invalid game mode in CSV file"},
    {"a game that starts before the last round", kGame + "Sat Jan 06 19:02:00 2024,301,Double Out,Cy,,,,,,,,\n",
     kRounds + kLaterRound, "Games.csv:2", "Timestamp of game is before timestamp of last round in CSV files"},
    {"more games started than recorded", kGame, kRounds + kLaterRound, "Rounds.csv:7",
     "No game exists for round in CSV files"},
    {"no rounds file", kGame, std::nullopt, "Rounds.csv", "Failed to open file"},
    {"no games file", std::nullopt, kRounds, "Games.csv", "Failed to open file"},
};

// Gives "FILE:LINE: message", or "FILE: message" when no line applies.
std::string expected_report(const BrokenFiles& files) { return std::string(files.where) + ": " + files.message; }

CheckReport check_in_memory(const std::optional<std::string>& games, const std::optional<std::string>& rounds) {
  // The zone stays set until the check has finished reading timestamps.
  testing::ScopedZone zone("Europe/Berlin");
  testing::MemoryEnv env;
  // A file that is not given is never added, which leads to the "Failed to open file" cases.
  if (games) env.add_file("Games.csv", *games);
  if (rounds) env.add_file("Rounds.csv", *rounds);
  Calendar calendar(env);
  return check_records(env, calendar);
}

// A directory holding the files that are given.
class FilesOnDisk {
 public:
  // A file that is not given is not written, so it is missing from the directory.
  FilesOnDisk(const std::optional<std::string>& games, const std::optional<std::string>& rounds) {
    if (games) std::ofstream(directory_.path() / "Games.csv", std::ios::binary) << *games;
    if (rounds) std::ofstream(directory_.path() / "Rounds.csv", std::ios::binary) << *rounds;
  }
  std::string path() const { return directory_.path().string(); }

 private:
  testing::TemporaryDirectory directory_;
};

struct ProgramRun {
  std::string output;
  int exit_status = -1;
};

// Runs the built oche-check through the shell with `arguments` after
// changing into `directory`, in Berlin time; standard error is dropped.
ProgramRun run_check(const std::string& directory, const std::string& arguments = "") {
  // OCHE_CHECK_PROGRAM joins the quoted literal at compile time. The arguments are not quoted, so
  // the shell splits them: "a b" becomes two arguments.
  const std::string command =
      "cd '" + directory + "' && TZ=Europe/Berlin '" OCHE_CHECK_PROGRAM "' " + arguments + " 2>/dev/null";
  ProgramRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  // If popen fails, output stays empty and exit_status stays -1.
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // A run killed by a signal keeps exit_status at -1.
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

TEST(CheckRecords, NamesTheFileAndLineOfTheFirstFault) {
  for (const BrokenFiles& files : kBrokenFiles) {
    const CheckReport report = check_in_memory(files.games, files.rounds);
    EXPECT_EQ(report.line, expected_report(files)) << files.name;
    EXPECT_EQ(report.exit_status, 1) << files.name;
  }
}

TEST(CheckRecords, SummarizesFilesThatLoad) {
  struct Case {
    const char* name;
    std::string games, rounds;
    const char* summary;
  };
  // Two games have 6 + 1 rounds and players Ann, Bob and Cy. The one-game case runs from Dec 31 to
  // Jan 01 because its round falls after midnight. Empty files give no date range.
  const Case cases[] = {
      {"two games", kGame + kLaterGame, kRounds + kLaterRound,
       "2 games, 7 rounds, 3 players, Jan 06 2024 - Jan 06 2024"},
      {"one of each", "Sun Dec 31 23:59:00 2023,1,Single Out,Ann,,,,,,,,\n",
       "Mon Jan 01 00:00:30 2024,0,Ann,S1,,,1,1,1st\n", "1 game, 1 round, 1 player, Dec 31 2023 - Jan 01 2024"},
      {"nothing recorded", "", "", "0 games, 0 rounds, 0 players"},
  };
  for (const Case& c : cases) {
    const CheckReport report = check_in_memory(c.games, c.rounds);
    EXPECT_EQ(report.line, c.summary) << c.name;
    EXPECT_EQ(report.exit_status, 0) << c.name;
  }
}

TEST(OcheCheckProgram, PrintsTheFaultOrTheSummaryAndExitsWithItsStatus) {
  // A sample of the broken cases, including the missing rounds file.
  for (const BrokenFiles& files : {kBrokenFiles[0], kBrokenFiles[1], kBrokenFiles[3], kBrokenFiles[8]}) {
    FilesOnDisk directory(files.games, files.rounds);
    const ProgramRun run = run_check(directory.path());
    EXPECT_EQ(run.output, expected_report(files) + "\n") << files.name;
    EXPECT_EQ(run.exit_status, 1) << files.name;
  }
  // The directory as an argument, and the shipped sample, which must give
  // what the in-process check gives.
  const std::filesystem::path sample = std::filesystem::path(OCHE_SOURCE_DIR) / "tests/data/sample-berlin";
  auto read = [&](const char* name) {
    std::ostringstream text;
    text << std::ifstream(sample / name, std::ios::binary).rdbuf();
    return text.str();
  };
  // The in-process check gives the expected line for the shipped sample.
  const CheckReport expected = check_in_memory(read("Games.csv"), read("Rounds.csv"));
  ASSERT_EQ(expected.exit_status, 0) << expected.line;
  // Makes sure the sample loaded completely before its summary is compared.
  ASSERT_TRUE(expected.line.starts_with("300 games, 8100 rounds, ")) << expected.line;
  testing::TemporaryDirectory elsewhere;
  // The program runs from an empty directory, so it can only succeed by reading the directory
  // named in its argument.
  const ProgramRun run = run_check(elsewhere.path().string(), "'" + sample.string() + "'");
  EXPECT_EQ(run.output, expected.line + "\n");
  EXPECT_EQ(run.exit_status, 0);
}

TEST(OcheCheckProgram, RefusesAWrongCommandLine) {
  testing::TemporaryDirectory directory;
  // Two arguments, an unknown option and a missing directory must each exit with 2 and print
  // nothing on standard output.
  for (const char* arguments : {"a b", "-x", "'no such directory'"}) {
    const ProgramRun run = run_check(directory.path().string(), arguments);
    EXPECT_EQ(run.output, "") << arguments;
    EXPECT_EQ(run.exit_status, 2) << arguments;
  }
}

// The pages load the files the same way: the same first fault, as a 500.
TEST(OcheCheckProgram, AgreesWithTheCgiProgram) {
  for (const BrokenFiles& files : kBrokenFiles) {
    FilesOnDisk directory(files.games, files.rounds);
    // The CGI program reads the same directory and must fail with 500 and the same message, with
    // no file or line.
    const testing::CgiResult result = testing::run_query("page=history", directory.path());
    EXPECT_EQ(testing::failure_text(result.output), std::string("500 ") + files.message) << files.name;
  }
}

}  // namespace
}  // namespace oche::check
