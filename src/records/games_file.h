// "Games.csv": one row per game, oldest first. Each row holds the start time,
// the initial score, the out mode and up to nine player names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "records/calendar.h"
#include "records/csv_reader.h"
#include "records/data_fault.h"
#include "records/game.h"
#include "records/sections.h"

namespace oche {

inline constexpr std::string_view kGamesFileName = "Games.csv";

// The time of a timestamp text as both files write it: the ctime text
// without its line break, optionally followed by "DST" for daylight-saving
// time ("Sun Jan 12 14:03:22 2020 DST"). The text is read as the scanf format
// "%3s %3s %2d %2d:%2d:%2d %4d %3s" reads it; out-of-range fields carry over
// as mktime carries them. Nothing when the text is not such a time or names
// the wrong weekday.
std::optional<std::int64_t> parse_timestamp(Calendar& calendar, std::string_view text);

// The timestamp text of `time` as the files are written: the ctime text of
// its local time without the line break ("Sun Jan 05 14:03:22 2020"), and
// " DST" after it when the clock shows daylight-saving time then, so that
// parse_timestamp reads it back to the same time even in the hour the clock
// repeats in autumn. Nothing outside the supported range.
std::optional<std::string> format_timestamp(Calendar& calendar, std::int64_t time);

// Reads many timestamp texts as parse_timestamp does. Rows of one day repeat
// their date, so the reader remembers the last date it converted plainly and
// then reads only the time of day.
class TimestampReader {
 public:
  explicit TimestampReader(Calendar& calendar) : calendar_(calendar) {}
  std::optional<std::int64_t> read(std::string_view text);

 private:
  std::optional<std::int64_t> read_same_date(std::string_view text) const;

  Calendar& calendar_;
  char last_text_[28];
  std::size_t last_size_ = 0;  // 0 until a date is remembered
  std::int64_t last_midnight_ = 0;
};

// A games row after all its checks. The names point into the reader's row
// and are valid until the next row is read.
struct GameRow {
  std::int64_t line = 0;  // where the row starts in the games file
  std::int64_t start_time = 0;
  int initial_score = 0;
  bool double_out = false;
  int player_count = 0;
  std::array<std::string_view, kMaxPlayers> names{};
};

class GamesReader {
 public:
  // Reads `file`, which the caller owns and closes. `calendar` must outlive
  // the reader.
  GamesReader(InputFile& file, Calendar& calendar) : csv_(file, kGamesFileName), timestamps_(calendar) {}

  // The next game, or nothing at the end of the file's data or at the first
  // faulty row, which fault() then tells. No call may follow a fault.
  std::optional<GameRow> read_game();

  const std::optional<DataFault>& fault() const { return fault_; }

 private:
  std::nullopt_t fail(const char* message, std::size_t field);

  CsvReader csv_;
  TimestampReader timestamps_;
  std::optional<std::int64_t> last_start_time_;
  std::optional<DataFault> fault_;
};

}  // namespace oche
