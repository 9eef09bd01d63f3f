// "Rounds.csv": one row per round, all games one after another in the order
// played. Each row repeats what follows from the game so far (round index,
// whose turn, total, score before, score or outcome after), and every one of
// those values must agree with a replay of the game by the rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

struct RoundRow {
  Round round;
  int position = 0;  // the player's position in the current game
};

class RoundsReader {
 public:
  // Reads `file`, which the caller owns and closes. `calendar` and `games`
  // must outlive the reader.
  RoundsReader(InputFile& file, Calendar& calendar, GameSource& games)
      : csv_(file, kRoundsFileName), timestamps_(calendar), games_(games) {}

  // The next round after all its checks, or nothing at the end of the file's
  // data or at the first fault, which fault() then tells: a fault of this
  // file, or one of the games file met when a round started a game. No call
  // may follow a fault.
  std::optional<RoundRow> read_round();

  const std::optional<DataFault>& fault() const { return fault_; }

 private:
  bool start_game(std::int64_t time, std::optional<std::int64_t> previous_time);
  std::nullopt_t fail(const char* message, int field);

  CsvReader csv_;
  TimestampReader timestamps_;
  GameSource& games_;
  const GameRow* game_ = nullptr;  // the current game
  std::optional<GameReplay> replay_;
  int expected_index_ = 0;
  std::optional<std::int64_t> previous_time_;
  std::optional<DataFault> fault_;
};

}  // namespace oche
