// Loading "Games.csv" and "Rounds.csv": the store a valid pair gives, and the
// one message each fault gives, in the order the rounds file meets them.
#include "platform/env.h"
#include "records/csv_reader.h"
#include "records/game_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/memory_env.h"
#include "zone.h"

namespace oche {
namespace {

// One line per game: start time, score, mode, then each player with the
// seconds since the start and the darts of each round.
std::string describe(const GameStore& store) {
  // Turns the store into one comparable line per game, with round times shown relative to the
  // game's start.
  std::string text;
  for (const Game& game : store.games) {
    text += std::to_string(game.start_time) + " " + std::to_string(game.initial_score) +
            (game.double_out ? " DO" : " SO");
    for (const Player& player : game.players) {
      text += " " + std::string(player.name) + ":";
      for (const Round& round : player.rounds) {
        // Kept relative, so kRound[0] at 19:00:30 in a game started at 19:00:00 prints "+30".
        text += "[+" + std::to_string(round.time() - game.start_time);
        // Only the first section_count darts are printed, so a round without darts prints as
        // "[+0]".
        for (int dart = 0; dart < round.section_count; ++dart) text += " " + std::string(round.section(dart).name);
        text += "]";
      }
    }
    text += "\n";
  }
  return text;
}

// Where a fault lies and what it says: "Rounds.csv:3:9 <message>" (file,
// line, field).
std::string locate(const DataFault& fault) {
  return std::string(fault.file) + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.field) + " " +
         std::string(fault.message);
}

// Loads the files of `env` under TZ=Europe/Berlin: the store described, or
// the fault located.
std::string load_from(testing::MemoryEnv& env) {
  // Berlin fixes the conversion: 19:00:00 on 6 January 2024 is 18:00 UTC, which gives 1704564000.
  testing::ScopedZone zone("Europe/Berlin");
  Calendar calendar(env);
  LoadResult result = load_game_store(env, calendar);
  // The result converts to true when loading succeeded. Only then is store() read, otherwise
  // fault().
  return result ? describe(result.store()) : locate(result.fault());
}

// Loads the pair; absent files are not there.
std::string load(const std::optional<std::string>& games, const std::optional<std::string>& rounds) {
  testing::MemoryEnv env;
  // A file left out is not added at all, so opening it fails instead of reading empty.
  if (games) env.add_file("Games.csv", *games);
  if (rounds) env.add_file("Rounds.csv", *rounds);
  return load_from(env);
}

std::string read_file(const std::filesystem::path& path) {
  std::ostringstream text;
  // Binary mode keeps CR LF pairs as they are, so the loader sees the shipped bytes.
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Loads the pair of files in `directory`.
std::string load_directory(const std::filesystem::path& directory) {
  return load(read_file(directory / "Games.csv"), read_file(directory / "Rounds.csv"));
}

// Games rows carry twelve fields: time, score, mode and then the names. A thirteenth field gives
// "End of CSV row expected".
const std::string kGame = "Sat Jan 06 19:00:00 2024,101,Single Out,Ann,Bob,,,,,,,\n";
const std::string kLaterGame = "Sat Jan 06 19:10:00 2024,301,Double Out,Cy,,,,,,,,\n";

// The rounds of kGame: Ann finishes 1st in her second round, Bob busts once
// and finishes 2nd.
const std::string kRound[] = {
    "Sat Jan 06 19:00:30 2024,0,Ann,T20,S20,S1,81,101,20\n",
    "Sat Jan 06 19:01:00 2024,1,Bob,S20,S20,S5,45,101,56\n",
    "Sat Jan 06 19:01:30 2024,2,Ann,S20,,,20,20,1st\n",
    "Sat Jan 06 19:02:00 2024,3,Bob,S20,S20,,40,56,16\n",
    "Sat Jan 06 19:02:30 2024,4,Bob,S10,S10,,20,16,BUST\n",
    "Sat Jan 06 19:03:00 2024,5,Bob,D8,,,16,16,2nd\n",
};
const std::string kRounds = kRound[0] + kRound[1] + kRound[2] + kRound[3] + kRound[4] + kRound[5];
const std::string kLaterRound = "Sat Jan 06 19:10:30 2024,0,Cy,D20,,,40,301,261\n";

// Bob's bust at 19:02:30 shows as +150, and a bust round keeps its darts.
const std::string kStored =
    "1704564000 101 SO Ann:[+30 T20 S20 S1][+90 S20] Bob:[+60 S20 S20 S5][+120 S20 S20][+150 S10 S10][+180 D8]\n";

// kRounds with row `row` replaced.
std::string rounds_with(int row, const std::string& text) {
  // Swaps one row for `text` and leaves the other five as they are, so each fault case differs
  // from the valid pair in a single place.
  std::string rounds;
  for (int i = 0; i < 6; ++i) rounds += i == row ? text : kRound[i];
  return rounds;
}

TEST(LoadGameStore, FilesEveryRoundUnderItsGameAndPlayer) {
  EXPECT_EQ(load(kGame, kRounds), kStored);
  EXPECT_EQ(load(kGame + kLaterGame, kRounds + kLaterRound),
            kStored + "1704564600 301 DO Cy:[+30 D20]\n");
  // An unfinished game, players without rounds, and a game of the same start.
  EXPECT_EQ(load("Sat Jan 06 19:00:00 2024,301,Double Out,A,\"Smith, J\",C,,,,,,\n"
                 "Sat Jan 06 19:00:00 2024,1,Single Out,D,,,,,,,,\n",
                 "Sat Jan 06 19:00:00 2024,0,A,,,,0,301,301\n"
                 "Sat Jan 06 19:00:00 2024,0,D,S1,,,1,1,1st\n"),
            "1704564000 301 DO A:[+0] Smith, J: C:\n1704564000 1 SO D:[+0 S1]\n");
}

TEST(LoadGameStore, LoadsEmptyAndCrLfFiles) {
  EXPECT_EQ(load("", ""), "");
  // An empty first row reads as the end of each file, so both files yield no games and no fault.
  EXPECT_EQ(load("\n" + kGame, "\n" + kRounds), "");
  std::string games_crlf = kGame, rounds_crlf = kRounds;
  for (std::string* text : {&games_crlf, &rounds_crlf}) {
    // Each CR goes in before its LF, and the search steps past the pair just made.
    for (std::size_t at = 0; (at = text->find('\n', at)) != std::string::npos; at += 2) text->insert(at, 1, '\r');
  }
  EXPECT_EQ(load(games_crlf, rounds_crlf), kStored);
}

TEST(LoadGameStore, LoadsTheShippedDataSets) {
  std::string demo = load_directory(std::filesystem::path(OCHE_SOURCE_DIR) / "demo");
  // Each game is one line of the description and each round one '[', so the sample set holds 300
  // games and 8100 rounds.
  EXPECT_EQ(std::count(demo.begin(), demo.end(), '\n'), 3) << demo;
  std::string sample = load_directory(std::filesystem::path(OCHE_SOURCE_DIR) / "tests/data/sample-berlin");
  EXPECT_EQ(std::count(sample.begin(), sample.end(), '\n'), 300) << sample.substr(0, 200);
  EXPECT_EQ(std::count(sample.begin(), sample.end(), '['), 8100);
}

TEST(LoadGameStore, NamesTheFirstFault) {
  const std::string g = "Sat Jan 06 19:00:00 2024,";
  const std::string r = "Sat Jan 06 19:00:30 2024,0,Ann,";
  struct Case {
    std::optional<std::string> games, rounds;
    const char* where;  // file:line:field
    const char* failure;
  };
  // Fields count from 1 and name the field being read, which may be the one expected next: the row
  // "time,Sat" stops at field 3. Both files missing names the rounds file. An empty rounds row
  // ends the reading, so kLaterRound after it is never reached and the later game is left without
  // a round.
  const Case cases[] = {
      // Opening and the CSV reader.
      {std::nullopt, std::nullopt, "Rounds.csv:0:0", "Failed to open file"},
      {kGame, std::nullopt, "Rounds.csv:0:0", "Failed to open file"},
      {std::nullopt, kRounds, "Games.csv:0:0", "Failed to open file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,101,20" + std::string(31, ',') + "\n"),
       "Rounds.csv:1:0", "Maximum number of columns in CSV file exceeded"},
      {kGame, rounds_with(0, r + std::string(1100, 'x') + "\n"), "Rounds.csv:1:0", "Maximum row length in CSV file exceeded"},
      {kGame, kRound[0] + "\"", "Rounds.csv:2:0", "Reached end of file while parsing quoted CSV field"},
      // The games file, reached through the first round.
      {g + "Sat\n", kRounds, "Games.csv:1:3", "No more fields in CSV row"},
      {"Sat Jan 06 19:00:00 2024 CET,101,Single Out,Ann,Bob,,,,,,,\n", kRounds,
       "Games.csv:1:1", "Invalid timestamp in game from CSV file"},
      {g + "101\n", kRounds, "Games.csv:1:3", "No more fields in CSV row"},
      {g + "101,Single Out,Ann,Bob,,,,,,\n", kRounds, "Games.csv:1:12", "No more fields in CSV row"},
      {g + "101,double out,Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:3", "Invalid game mode in CSV file"},
      {g + "0,double out,Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:3", "Invalid game mode in CSV file"},
      {g + "1,Double Out,Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:2", "Invalid score in game from CSV file"},
      {g + "1000,Single Out,Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:2", "Invalid score in game from CSV file"},
      {g + "-5,Single Out,Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:2", "Invalid score in game from CSV file"},
      {g + "101,Single Out,Ann,,Bob,,,,,,\n", kRounds, "Games.csv:1:6", "Empty player name was followed by non-empty one in CSV file"},
      {g + "101,Single Out, Ann,Bob,,,,,,,\n", kRounds, "Games.csv:1:4", "Invalid player name in game from CSV file"},
      {g + "101,Single Out,Ann,Bob\t,,,,,,,\n", kRounds, "Games.csv:1:5", "Invalid player name in game from CSV file"},
      {g + "101,Single Out,Ann,Bobbobbobbobbobbobbob,,,,,,,\n", kRounds, "Games.csv:1:5", "Invalid player name in game from CSV file"},
      {g + "101,Single Out,Ann,Ann,,,,,,,\n", kRounds, "Games.csv:1:5", "Duplicate player name in game from CSV file"},
      {g + "101,Single Out,,,,,,,,,\n", kRounds, "Games.csv:1:0", "No player specified in game from CSV file"},
      {g + "101,Single Out,Ann,Bob,,,,,,,,\n", kRounds, "Games.csv:1:13", "End of CSV row expected"},
      {kGame + "Sat Jan 06 18:59:59 2024,301,Double Out,Cy,,,,,,,,\n", kRounds + kLaterRound,
       "Games.csv:2:1", "Timestamp of game is before previous timestamp in CSV file"},
      // The rounds file.
      {kGame, rounds_with(0, "Sat Jan 06 19:00:30 2024 CET,0,Ann,T20,S20,S1,81,101,20\n"),
       "Rounds.csv:1:1", "Invalid timestamp in round from CSV file"},
      {kGame, rounds_with(1, "Sat Jan 06 19:00:29 2024,1,Bob,S20,S20,S5,45,101,56\n"),
       "Rounds.csv:2:1", "Timestamp of round is before previous timestamp in CSV file"},
      {kGame, rounds_with(0, "Sat Jan 06 19:00:30 2024\n"), "Rounds.csv:1:2", "No more fields in CSV row"},
      {kGame, rounds_with(0, "Sat Jan 06 19:00:30 2024,1234567,Ann,T20,S20,S1,81,101,20\n"),
       "Rounds.csv:1:2", "Invalid round index in CSV file"},
      {kGame, kRounds + "Sat Jan 06 19:03:30 2024,6,Bob,,,,0,16,16\n",
       "Rounds.csv:7:0", "Round for already completed game found in CSV file"},
      {kGame, rounds_with(1, "Sat Jan 06 19:01:00 2024,2,Bob,S20,S20,S5,45,101,56\n"),
       "Rounds.csv:2:2", "Round index not incremented from the previous round in CSV file"},
      {kGame, "Sat Jan 06 19:00:30 2024,3,Ann,T20,S20,S1,81,101,20\n",
       "Rounds.csv:1:2", "Round index not incremented from the previous round in CSV file"},
      {kGame, kRounds + kLaterRound, "Rounds.csv:7:0", "No game exists for round in CSV files"},
      {kGame + "Sat Jan 06 19:02:00 2024,301,Double Out,Cy,,,,,,,,\n", kRounds + kLaterRound,
       "Games.csv:2:1", "Timestamp of game is before timestamp of last round in CSV files"},
      {kGame, rounds_with(0, "Sat Jan 06 18:59:59 2024,0,Ann,T20,S20,S1,81,101,20\n"),
       "Rounds.csv:1:1", "Timestamp of first round is before timestamp of game in CSV files"},
      {kGame, rounds_with(1, "Sat Jan 06 19:01:00 2024,1,Ann,S20,S20,S5,45,101,56\n"),
       "Rounds.csv:2:3", "Unexpected player in round from CSV file for the current game"},
      {kGame, rounds_with(0, r + "T20\n"), "Rounds.csv:1:5", "No more fields in CSV row"},
      {kGame, rounds_with(0, r + "T20,,S1,61,101,40\n"), "Rounds.csv:1:6", "Empty scoring section was followed by non-empty one in CSV file"},
      {kGame, rounds_with(0, r + "T25,S20,S1,96,101,5\n"), "Rounds.csv:1:4", "Invalid scoring section in CSV file"},
      {kGame, rounds_with(0, r + "t20,S20,S1,81,101,20\n"), "Rounds.csv:1:4", "Invalid scoring section in CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1\n"), "Rounds.csv:1:7", "No more fields in CSV row"},
      {kGame, rounds_with(0, r + "T20,S20,S1,x,101,20\n"), "Rounds.csv:1:7", "Invalid total score in round from CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,80,101,20\n"), "Rounds.csv:1:7", "Sum of scoring sections does not match total score in CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81\n"), "Rounds.csv:1:8", "No more fields in CSV row"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,0,20\n"), "Rounds.csv:1:8", "Invalid before-score in CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,1000,20\n"), "Rounds.csv:1:8", "Invalid before-score in CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,100,20\n"), "Rounds.csv:1:8", "Before-score in CSV file does not match current score of player"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,101\n"), "Rounds.csv:1:9", "No more fields in CSV row"},
      {kGame, rounds_with(4, "Sat Jan 06 19:02:30 2024,4,Bob,S10,S10,S1,21,16,BUST\n"),
       "Rounds.csv:5:6", "No more sections expected in round from CSV file"},
      {kGame, rounds_with(4, "Sat Jan 06 19:02:30 2024,4,Bob,S10,S10,,20,16,16\n"),
       "Rounds.csv:5:9", "After-state in CSV file is expected to be BUST"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,101,BUST\n"), "Rounds.csv:1:9", "Invalid after-score in CSV file"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,101,21\n"), "Rounds.csv:1:9", "After-score in CSV file does not match new score of player"},
      {kGame, rounds_with(2, "Sat Jan 06 19:01:30 2024,2,Ann,S20,,,20,20,0\n"),
       "Rounds.csv:3:9", "After-state in CSV file is expected to be a place"},
      {kGame, rounds_with(5, "Sat Jan 06 19:03:00 2024,5,Bob,D8,,,16,16,1st\n"),
       "Rounds.csv:6:9", "After-state in CSV file is an unexpected place"},
      {kGame, rounds_with(0, r + "T20,S20,S1,81,101,20,\n"), "Rounds.csv:1:10", "End of CSV row expected"},
      {kGame + kLaterGame, kRounds, "Games.csv:2:0", "No round exists for game in CSV files"},
      // Order: the rounds file drives; a games row is read when first needed.
      {kGame + "Sat Jan 06 19:10:00 2024,301,Double out,Cy,,,,,,,,\n",
       rounds_with(1, "Sat Jan 06 19:01:00 2024,1,Ann,S20,S20,S5,45,101,56\n"),
       "Rounds.csv:2:3", "Unexpected player in round from CSV file for the current game"},
      {kGame + "Sat Jan 06 19:10:00 2024,301,Double out,Cy,,,,,,,,\n", kRounds + kLaterRound,
       "Games.csv:2:3", "Invalid game mode in CSV file"},
      {kGame + "Sat Jan 06 19:10:00 2024,301,Double out,Cy,,,,,,,,\n", kRounds, "Games.csv:2:3", "Invalid game mode in CSV file"},
      {kGame + kLaterGame, kRounds + "\n" + kLaterRound, "Games.csv:2:0", "No round exists for game in CSV files"},
      {kGame, rounds_with(0, r + "T20,S20,S1,x,0,20\n"), "Rounds.csv:1:7", "Invalid total score in round from CSV file"},
  };
  for (const Case& c : cases) {
    // Every case loads from a fresh environment, so no case sees another's files.
    std::string outcome = load(c.games, c.rounds);
    EXPECT_EQ(outcome, std::string(c.where) + " " + c.failure)
        << "games:\n" << c.games.value_or("(absent)") << "rounds:\n" << c.rounds.value_or("(absent)");
  }
}

// A rounds file of exactly one block whose last line has no line feed: that
// line is only known to be the last when a further read finds nothing, and it
// must still be read whole. Here it is too long for a row.
TEST(LoadGameStore, ReadsTheLastLineOfARoundsFileThatFillsTheBlock) {
  const std::size_t size = CsvReader::kBlockBytes;
  // Each round is a row of misses, so Ann and Bob alternate with their scores staying 101.
  // `padding` blanks go before the total, which the loader accepts.
  auto round = [](int index, std::size_t padding) {
    return "Sat Jan 06 19:00:30 2024," + std::to_string(index) + (index % 2 ? ",Bob" : ",Ann") + ",,,," +
           std::string(padding, ' ') + "0,101,101\n";
  };
  // Valid rounds of misses up to exactly half the block (blanks before a
  // number are allowed), then half a block of junk.
  std::string rounds;
  int lines = 0;
  while (rounds.size() + 2 * round(lines, 0).size() < size / 2) rounds += round(lines++, 0);
  // The padding is whatever remains below half the block once the unpadded last round is counted.
  rounds += round(lines, size / 2 - rounds.size() - round(lines, 0).size());
  ++lines;
  ASSERT_EQ(rounds.size(), size / 2);
  rounds += std::string(size / 2, 'x');
  ASSERT_EQ(rounds.size(), size);
  // The junk follows `lines` valid rows, so it starts on line lines + 1. The substring trims any
  // further text.
  EXPECT_EQ(load(kGame, rounds).substr(0, 100),
            "Rounds.csv:" + std::to_string(lines + 1) + ":0 Maximum row length in CSV file exceeded");
}

TEST(LoadGameStore, ReportsFaultsOfFileAccess) {
  using Faults = testing::MemoryFile::Faults;
  struct Case {
    const char* name;
    Faults games, rounds;
    const char* outcome;
  };
  // Both closes failing names the rounds file. A refused lock outranks a read failure of the same
  // games file, since the lock comes first.
  const Case cases[] = {
      {"the lock is refused", Faults::lock_fails(), {}, "Games.csv:0:0 Failed to lock file"},
      {"closing the rounds fails", {}, Faults::close_fails(), "Rounds.csv:0:0 Failed to close file"},
      {"closing the games fails", Faults::close_fails(), {}, "Games.csv:0:0 Failed to close file"},
      {"closing both fails", Faults::close_fails(), Faults::close_fails(), "Rounds.csv:0:0 Failed to close file"},
      {"the first games read fails", Faults::read_fails_at(0), {}, "Games.csv:0:0 Failed to read character from file"},
      {"the first rounds read fails", {}, Faults::read_fails_at(0),
       "Rounds.csv:0:0 Failed to read character from file"},
      {"a lock and a read fail", Faults::lock_fails() | Faults::read_fails_at(0), Faults::read_fails_at(0),
       "Games.csv:0:0 Failed to lock file"},
  };
  for (const Case& c : cases) {
    testing::MemoryEnv env;
    env.add_file("Games.csv", kGame, c.games);
    env.add_file("Rounds.csv", kRounds, c.rounds);
    EXPECT_EQ(load_from(env), c.outcome) << c.name;
  }
}

TEST(LoadGameStore, ReadsTheGamesUnderASharedLockAndClosesBothFiles) {
  testing::MemoryEnv env;
  env.add_file("Games.csv", kGame);
  env.add_file("Rounds.csv", kRounds);
  ASSERT_EQ(load_from(env), kStored);
  // Only the games file is locked, and shared. The rounds file is read without any lock.
  EXPECT_EQ(env.log("Games.csv").lock, LockKind::kShared);
  EXPECT_EQ(env.log("Rounds.csv").lock, std::nullopt);
  // Both files are closed even though loading succeeded.
  EXPECT_TRUE(env.log("Games.csv").closed);
  EXPECT_TRUE(env.log("Rounds.csv").closed);
}

// Lines count every line feed: those of CR LF pairs, and those inside a
// quoted field, which the timestamp scan takes as white space.
TEST(LoadGameStore, NamesTheLineOnWhichTheFaultyRowStarts) {
  std::string rounds = "\"Sat Jan 06\r\n19:00:30 2024\",0,Ann,T20,S20,S1,81,101,20\r\n" + kRound[1] + kRound[2] +
                       "Sat Jan 06 19:02:00 2024,3,Bob,S20,S20,,40,56,17\r\n";
  EXPECT_EQ(load(kGame, rounds), "Rounds.csv:5:9 After-score in CSV file does not match new score of player");
  std::string games = "\"Sat Jan 06\n\n19:00:00 2024\",101,Single Out,Ann,Bob,,,,,,,\r\n" + kLaterGame;
  EXPECT_EQ(load(games, kRounds), "Games.csv:4:0 No round exists for game in CSV files");
}

}  // namespace
}  // namespace oche
