/*
 * Converts timestamp texts to times and back, and reads games rows with their checks in a fixed
 * order. TimestampReader::read first tries the same-date shortcut. Otherwise it reads the written
 * form at fixed places, or falls back to a scanf-like scan. A written date that converts plainly
 * is remembered (text, words, midnight) for later rows; anything else goes to the Calendar's
 * make_time, which normalises. GamesReader takes rows from its CsvReader, passes the first field
 * through its TimestampReader, and requires start times never to decrease. It records the first
 * fault with its field number for fault().
 */
#include "records/games_file.h"

#include <algorithm>
#include <cstring>

#include "text/decimal.h"
#include "text/scan.h"

namespace oche {
namespace {

// converted counts the items read, as the scan counts them: 7 without a zone word, 8 with one.
struct TimestampFields {
  std::string_view weekday, month;
  int day = 0, hour = 0, minute = 0, second = 0, year = 0;
  std::string_view zone;
  int converted = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
int two_digits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The text as files write it, "Www Mmm dd hh:mm:ss yyyy" with an optional
// " DST": read at fixed places, which gives what the scan gives.
bool read_written_form(std::string_view text, TimestampFields& f) {
  // 24 bytes is "Www Mmm dd hh:mm:ss yyyy"; 28 adds a space and any three-byte word, whose value
  // read() checks.
  if (text.size() != 24 && text.size() != 28) return false;
  const char* p = text.data();
  // The name letters only need to be non-spaces here, as %3s stops at a space; the names are
  // matched against the tables later.
  for (int i : {0, 1, 2, 4, 5, 6})
    if (is_scan_space(p[i])) return false;
  for (int i : {8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22, 23})
    if (!is_digit(p[i])) return false;
  if (p[3] != ' ' || p[7] != ' ' || p[10] != ' ' || p[13] != ':' || p[16] != ':' || p[19] != ' ') return false;
  f.weekday = text.substr(0, 3);
  f.month = text.substr(4, 3);
  f.day = two_digits(p + 8);
  f.hour = two_digits(p + 11);
  f.minute = two_digits(p + 14);
  f.second = two_digits(p + 17);
  // The year is two digit pairs, e.g. "2020" gives 20 * 100 + 20 = 2020.
  f.year = two_digits(p + 20) * 100 + two_digits(p + 22);
  f.converted = 7;
  if (text.size() == 28) {
    if (p[24] != ' ' || is_scan_space(p[25]) || is_scan_space(p[26]) || is_scan_space(p[27])) return false;
    f.zone = text.substr(25, 3);
    f.converted = 8;
  }
  return true;
}

// The scan "%3s %3s %2d %2d:%2d:%2d %4d %3s", counting the items converted
// until the first that fails.
void scan_timestamp(std::string_view text, TimestampFields& f) {
  // Each failed item returns with converted at the count so far; read() treats fewer than 7 as no
  // time.
  Scanner scan(text);
  auto word = [&](std::string_view& out) {
    std::optional<std::string_view> w = scan.word(3);
    if (w) out = *w;
    return w.has_value();
  };
  auto number = [&](int width, int& out) {
    std::optional<int> n = scan.decimal(width);
    if (n) out = *n;
    return n.has_value();
  };
  f.converted = 0;
  if (!word(f.weekday)) return;
  ++f.converted;
  if (!word(f.month)) return;
  ++f.converted;
  if (!number(2, f.day)) return;
  ++f.converted;
  if (!number(2, f.hour)) return;
  ++f.converted;
  if (!scan.literal(':') || !number(2, f.minute)) return;
  ++f.converted;
  if (!scan.literal(':') || !number(2, f.second)) return;
  ++f.converted;
  if (!number(4, f.year)) return;
  ++f.converted;
  if (!word(f.zone)) return;
  ++f.converted;
}

template <std::size_t N>
int index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// month is 0-based, as index_of on month_names gives it. For example, month 1 of 2024 gives 28 + 1
// = 29, while 1900 is not leap and 2000 is.
int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return kDays[month] + (month == 1 && leap);
}

// A time of day within its ranges on a date within its month needs no
// normalising: on most dates it converts by adding it to the date's midnight.
std::optional<std::optional<std::int64_t>> convert_plainly(Calendar& calendar, const TimestampFields& f, int month,
                                                           int is_dst) {
  // An empty outer value means normalising or a day that plain_day refuses, so read() falls back
  // to make_time; an empty inner value means a wrong weekday, which is final.
  if (f.day < 1 || f.day > days_in_month(f.year, month) || f.hour > 23 || f.minute > 59 || f.second > 59) return {};
  std::optional<Calendar::DayStart> day = calendar.plain_day(f.year, month, f.day, is_dst);
  if (!day) return {};
  if (f.weekday != weekday_names[day->weekday]) return std::optional<std::int64_t>();
  return day->midnight + f.hour * 3600 + f.minute * 60 + f.second;
}

}  // namespace

std::optional<std::int64_t> parse_timestamp(Calendar& calendar, std::string_view text) {
  return TimestampReader(calendar).read(text);
}

// The written form with the date of the previous text: only the time of day
// "hh:mm:ss" at 11 to 18 differs, and it must be within its ranges.
std::optional<std::int64_t> TimestampReader::read_same_date(std::string_view text) const {
  // Equal sizes also make the " DST" suffix, or its absence, match.
  if (last_size_ == 0 || text.size() != last_size_) return std::nullopt;
  const char* p = text.data();
  // Bytes 0 to 10 hold weekday, month, day and a space; from 19 on come the space, year and
  // optional zone.
  if (std::memcmp(p, last_text_, 11) != 0 || std::memcmp(p + 19, last_text_ + 19, last_size_ - 19) != 0)
    return std::nullopt;
  for (int i : {11, 12, 14, 15, 17, 18})
    if (!is_digit(p[i])) return std::nullopt;
  if (p[13] != ':' || p[16] != ':') return std::nullopt;
  int hour = two_digits(p + 11), minute = two_digits(p + 14), second = two_digits(p + 17);
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // For example, "14:03:22" adds 14 * 3600 + 3 * 60 + 22 = 50602 seconds to the remembered
  // midnight.
  return last_midnight_ + hour * 3600 + minute * 60 + second;
}

std::optional<std::int64_t> TimestampReader::read(std::string_view text) {
  if (std::optional<std::int64_t> time = read_same_date(text)) return time;
  TimestampFields f;
  bool written_form = read_written_form(text, f);
  if (!written_form) scan_timestamp(text, f);
  // With 8 items the zone must be exactly "DST"; any other word rejects the text.
  if (f.converted < 7) return std::nullopt;
  if (f.converted == 8 && f.zone != "DST") return std::nullopt;
  int month = index_of(month_names, f.month);
  if (month < 0) return std::nullopt;
  const int is_dst = f.converted == 8 ? 1 : 0;
  if (written_form) {
    if (std::optional<std::optional<std::int64_t>> time = convert_plainly(calendar_, f, month, is_dst)) {
      if (*time) {
        // Only a plainly converted text with the right weekday is remembered. last_words_ lets
        // read_same_date_at compare eight bytes at a time.
        std::memcpy(last_text_, text.data(), text.size());
        last_size_ = text.size();
        for (int i = 0; i < 4; ++i) last_words_[i] = load_word(last_text_ + 8 * i);
        // The midnight is derived back from the time, e.g. minus 50602 seconds for 14:03:22.
        last_midnight_ = **time - (f.hour * 3600 + f.minute * 60 + f.second);
      }
      return *time;
    }
  }
  // Out-of-range fields, the scanned form and dates plain_day refuses all land here. make_time
  // carries them over, and the weekday is compared with local.weekday after the call.
  LocalDateTime local;
  local.year = f.year;
  local.month = month;
  local.day = f.day;
  local.hour = f.hour;
  local.minute = f.minute;
  local.second = f.second;
  local.is_dst = is_dst;
  std::optional<std::int64_t> time = calendar_.make_time(local);
  if (!time || f.weekday != weekday_names[local.weekday]) return std::nullopt;
  return time;
}

std::optional<std::string> format_timestamp(Calendar& calendar, std::int64_t time) {
  std::optional<LocalDateTime> local = calendar.local_time(time);
  if (!local) return std::nullopt;
  char text[26];
  calendar.format_ctime(*local, text);
  std::string timestamp(text, 24);  // without the line break
  // Only a positive is_dst gets the suffix, so zero and negative values write none.
  if (local->is_dst > 0) timestamp += " DST";
  return timestamp;
}

// Stores the fault with its 1-based field number and returns nothing, so checks can end with
// return fail(...).
std::nullopt_t GamesReader::fail(const char* message, std::size_t field) {
  fault_ = csv_.row_fault(message, static_cast<int>(field));
  return std::nullopt;
}

// The checks in the order that decides which fault is reported.
std::optional<GameRow> GamesReader::read_game() {
  std::optional<CsvRow> row = csv_.read_row();
  // Both the end of the data and a reading fault stop here; fault_ takes whatever the CSV reader
  // reports.
  if (CsvReader::ends_data(row)) {
    fault_ = csv_.fault();
    return std::nullopt;
  }
  const CsvRow fields = *row;

  GameRow game;
  game.line = csv_.row_line();
  std::optional<std::int64_t> start_time = timestamps_.read(fields[0]);
  if (!start_time) return fail("Invalid timestamp in game from CSV file", 1);
  // Equal start times pass; only a time earlier than the previous game's faults.
  if (last_start_time_ && *start_time < *last_start_time_)
    return fail("Timestamp of game is before previous timestamp in CSV file", 1);
  last_start_time_ = game.start_time = *start_time;

  // With two fields, for example, the fault names field 3, the first one missing.
  if (fields.size() < 3) return fail("No more fields in CSV row", fields.size() + 1);
  // The mode is read before the score because is_valid_initial_score depends on double_out; a row
  // with both wrong reports the mode.
  if (fields[2] == "Single Out") game.double_out = false;
  else if (fields[2] == "Double Out") game.double_out = true;
  else return fail("Invalid game mode in CSV file", 3);

  std::optional<int> score = parse_decimal(fields[1], 3);
  if (!score || !is_valid_initial_score(*score, game.double_out)) return fail("Invalid score in game from CSV file", 2);
  game.initial_score = *score;

  PlayerListCheck players;
  bool gap = false;
  // Every name field must be present even when empty. Empty fields end the names, and no name may
  // follow them.
  for (std::size_t field = 3; field < 3 + kMaxPlayers; ++field) {
    if (field >= fields.size()) return fail("No more fields in CSV row", field + 1);
    std::string_view name = fields[field];
    if (name.empty()) {
      gap = true;
      continue;
    }
    if (gap) return fail("Empty player name was followed by non-empty one in CSV file", field + 1);
    switch (players.add(name)) {
      case PlayerListCheck::Verdict::kAccepted: break;
      case PlayerListCheck::Verdict::kDuplicate: return fail("Duplicate player name in game from CSV file", field + 1);
      default: return fail("Invalid player name in game from CSV file", field + 1);  // nine fields hold no tenth
    }
  }
  // Field 0 is given because no single field is at fault when all names are empty.
  if (players.names().empty()) return fail("No player specified in game from CSV file", 0);
  // Names the first field past the players, 4 + kMaxPlayers counting from 1.
  if (fields.size() > 3 + kMaxPlayers) return fail("End of CSV row expected", 4 + kMaxPlayers);
  game.player_count = static_cast<int>(players.names().size());
  std::copy(players.names().begin(), players.names().end(), game.names.begin());
  return game;
}

}  // namespace oche
