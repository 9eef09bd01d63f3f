// "Rounds.csv": one row per round, all games one after another in the order
// played. Each row repeats what follows from the game so far (round index,
// whose turn, total, score before, score or outcome after), and every one of
// those values must agree with a replay of the game by the rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "records/calendar.h"
#include "records/csv_reader.h"
#include "records/data_fault.h"
#include "records/game.h"
#include "records/games_file.h"

namespace oche {

inline constexpr std::string_view kRoundsFileName = "Rounds.csv";

// Hands out the games of the games file, one for each round with index 0.
class GameSource {
 public:
  // The next game, or nullptr when there is none: fault() then tells the
  // fault of the games file that stopped it, or nothing when the file has no
  // game left. The game and its names stay valid while the rounds file is
  // read.
  virtual const GameRow* next_game() = 0;
  virtual const std::optional<DataFault>& fault() const = 0;

 protected:
  ~GameSource() = default;
};

// The rounds of the game being read, as the rounds reader hands them over:
// each player's in the order played and, when asked for, all of them in the
// order played with what the replay found.
struct GameRounds {
  std::array<std::vector<Round>, kMaxPlayers> by_player;
  std::vector<ReplayedRound> in_play_order;
  bool keep_play_order = false;

  void clear() {
    for (std::vector<Round>& rounds : by_player) rounds.clear();
    in_play_order.clear();
  }
};

class RoundsReader {
 public:
  // Reads `file`, which the caller owns and closes, in blocks of
  // `block_bytes`. `calendar`, `games` and `rounds` must outlive the reader.
  RoundsReader(InputFile& file, Calendar& calendar, GameSource& games, GameRounds& rounds,
               std::size_t block_bytes = CsvReader::kBlockBytes)
      : csv_(file, kRoundsFileName, block_bytes), timestamps_(calendar), games_(games), rounds_(rounds) {}

  // Reads a part of the file from `start` on, as if it were the file's
  // beginning (line numbers from start.line).
  RoundsReader(InputFile& file, Calendar& calendar, GameSource& games, GameRounds& rounds,
               const CsvReader::Start& start, std::size_t block_bytes = CsvReader::kBlockBytes)
      : csv_(file, kRoundsFileName, start, block_bytes), timestamps_(calendar), games_(games), rounds_(rounds) {}

  enum class Outcome { kEnd, kFault, kStopped };

  // Reads the file to the end of its data, every round after all its checks,
  // and adds each round to `rounds`; the game source takes them out whenever
  // it hands out a game. kFault at the first fault, which fault() then
  // tells: a fault of this file, or one of the games file met when a round
  // started a game. For a reader made with a Start, kStopped when the next
  // row starts at `stop_at` (CsvReader::at); a later call reads on from
  // there.
  Outcome read_all(std::optional<std::uint64_t> stop_at = std::nullopt);

  const std::optional<DataFault>& fault() const { return fault_; }

  // Where the reading stands: the line the next row starts on; the time of
  // the last row read and of the first; the start time of the first game
  // taken.
  std::int64_t next_line() const { return csv_.next_line(); }
  std::optional<std::int64_t> last_time() const { return previous_time_; }
  std::optional<std::int64_t> first_time() const { return first_time_; }
  std::optional<std::int64_t> first_game_start() const { return first_game_start_; }

 private:
  enum class Step { kRead, kReadGenerally, kGeneral, kStop };

  // A field's text and the separator after it, as eight-byte numbers.
  struct ExpectedText {
    std::size_t size = 0;
    std::array<std::uint64_t, 6> words{};
    std::array<std::uint64_t, 6> masks{};

    void set(std::string_view text);
    // Whether the bytes at `p` begin with the text; reads whole words.
    bool starts(const char* p) const;
  };

  Step read_common_round(const char*& line);
  std::size_t read_new_date(const char* line, std::optional<std::int64_t>& time);
  static bool reads_as_a_row(const char* line);
  Step read_round_generally();
  bool read_turn(CsvRow fields, std::int64_t time);
  bool start_game(std::int64_t time, std::optional<std::int64_t> previous_time);
  void add_round(const Round& round, const ScoredRound& score);
  bool fail(const char* message, int field);
  Step stop(const char* message, int field);

  CsvReader csv_;
  TimestampReader timestamps_;
  GameSource& games_;
  GameRounds& rounds_;
  const GameRow* game_ = nullptr;  // the current game
  std::array<ExpectedText, kMaxPlayers> player_texts_;  // the current game's players as written
  std::optional<GameReplay> replay_;
  int expected_index_ = 0;
  std::optional<std::int64_t> previous_time_;
  std::optional<std::int64_t> first_time_;
  std::optional<std::int64_t> first_game_start_;
  std::optional<DataFault> fault_;
};

}  // namespace oche
