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
#include "records/word.h"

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

  // The part of read() that takes no conversion: the time of `text` when it
  // is the written form with the date of the last date read, and nothing
  // otherwise (read() then decides). Only texts of remembered_size() bytes
  // can have it; 0 when no date is remembered.
  std::optional<std::int64_t> read_same_date(std::string_view text) const;
  std::size_t remembered_size() const { return last_size_; }

  // read_same_date() of the remembered_size() bytes at `text`, after which
  // the bytes up to text + 32 may be read: the same answer in fewer steps.
  std::optional<std::int64_t> read_same_date_at(const char* text) const {
    if (last_size_ == 0) return std::nullopt;
    const std::uint64_t w0 = load_word(text), w1 = load_word(text + 8), w2 = load_word(text + 16);
    // The date: bytes 0 to 10, and 19 to the end.
    if (w0 != last_words_[0] || ((w1 ^ last_words_[1]) & 0xFFFFFF) != 0 ||
        ((w2 ^ last_words_[2]) & 0xFFFFFFFFFF000000) != 0 ||
        (last_size_ == 28 && static_cast<std::uint32_t>(load_word(text + 24)) != static_cast<std::uint32_t>(last_words_[3])))
      return std::nullopt;
    // The time of day "hh:mm:ss", bytes 11 to 18: two colons and six digits.
    std::uint64_t t = (w1 >> 24) | (w2 << 40);
    constexpr std::uint64_t kColons = 0x0000FF0000FF0000;
    if ((t & kColons) != (0x00003A00003A0000 & kColons)) return std::nullopt;
    t = (t & ~kColons) | 0x0000300000300000;  // the colons as zero digits
    if (((t & 0xF0F0F0F0F0F0F0F0) | (((t + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) != 0x3333333333333333)
      return std::nullopt;
    t -= 0x3030303030303030;
    const unsigned hour = (t & 0xFF) * 10 + ((t >> 8) & 0xFF), minute = ((t >> 24) & 0xFF) * 10 + ((t >> 32) & 0xFF),
                   second = ((t >> 48) & 0xFF) * 10 + ((t >> 56) & 0xFF);
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return last_midnight_ + hour * 3600 + minute * 60 + second;
  }

 private:
  Calendar& calendar_;
  char last_text_[32] = {};      // zeros after the text
  std::uint64_t last_words_[4];  // last_text_ as numbers, by load_word()
  std::size_t last_size_ = 0;    // 0 until a date is remembered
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

  // Reads a later part of the file, from `start` on, as if the rows before it
  // had been read and the last of them had started at `last_start_time`.
  GamesReader(InputFile& file, Calendar& calendar, const CsvReader::Start& start,
              std::optional<std::int64_t> last_start_time)
      : csv_(file, kGamesFileName, start), timestamps_(calendar), last_start_time_(last_start_time) {}

  // The next game, or nothing at the end of the file's data or at the first
  // faulty row, which fault() then tells. No call may follow a fault.
  std::optional<GameRow> read_game();

  const std::optional<DataFault>& fault() const { return fault_; }

  // Where the reading stands: the line the next row starts on, and the start
  // time of the last game read.
  std::int64_t next_line() const { return csv_.next_line(); }
  std::optional<std::int64_t> last_start_time() const { return last_start_time_; }

 private:
  std::nullopt_t fail(const char* message, std::size_t field);

  CsvReader csv_;
  TimestampReader timestamps_;
  std::optional<std::int64_t> last_start_time_;
  std::optional<DataFault> fault_;
};

}  // namespace oche
