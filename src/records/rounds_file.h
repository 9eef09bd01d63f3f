// "Rounds.csv": one row per round, all games one after another in the order
// played. Each row repeats what follows from the game so far (round index,
// whose turn, total, score before, score or outcome after), and every one of
// those values must agree with a replay of the game by the rules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "records/calendar.h"
#include "records/csv_reader.h"
#include "records/game.h"
#include "records/games_file.h"

namespace oche {

// Hands out the games of the games file, one for each round with index 0.
class GameSource {
 public:
  // The next game; ends the request when the games file has none left. The
  // names stay valid while the rounds file is read.
  virtual const GameRow& next_game() = 0;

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
  RoundsReader(std::FILE* file, Calendar& calendar, GameSource& games)
      : csv_(file), timestamps_(calendar), games_(games) {}

  // The next round after all its checks, or nothing at the end of the file's
  // data. A row that fails a check ends the request with a 500 naming the
  // fault.
  std::optional<RoundRow> read_round();

 private:
  CsvReader csv_;
  TimestampReader timestamps_;
  GameSource& games_;
  const GameRow* game_ = nullptr;  // the current game
  std::optional<GameReplay> replay_;
  int expected_index_ = 0;
  std::optional<std::int64_t> previous_time_;
};

}  // namespace oche
