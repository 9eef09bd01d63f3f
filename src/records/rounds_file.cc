#include "records/rounds_file.h"

#include <algorithm>
#include <bit>

#include "records/word.h"
#include "text/decimal.h"

namespace oche {
namespace {

// Field numbers, 1-based as faults name them.
constexpr int kTimeField = 1, kIndexField = 2, kPlayerField = 3, kFirstDartField = 4, kTotalField = 7,
              kBeforeField = 8, kAfterField = 9, kFieldCount = 9;

bool is_score(std::optional<int> value, bool double_out) {
  return value && is_valid_initial_score(*value, double_out);
}

// The text of a number from 0 to 999 as the files write it, followed by a
// comma or by a line feed: its bytes as load_word() reads them, and how many.
struct NumberText {
  std::uint32_t with_comma = 0;
  std::uint32_t with_line_feed = 0;
  std::uint32_t size = 0;  // with the comma or line feed
};

constexpr std::array<NumberText, 1000> make_number_texts() {
  std::array<NumberText, 1000> texts{};
  for (int number = 0; number < 1000; ++number) {
    char digits[3];
    int count = 0;
    for (int rest = number;; rest /= 10) {
      digits[count++] = static_cast<char>('0' + rest % 10);
      if (rest < 10) break;
    }
    NumberText& text = texts[number];
    for (int k = 0; k < count; ++k) {
      const std::uint32_t byte = static_cast<unsigned char>(digits[count - 1 - k]);
      text.with_comma |= byte << (8 * k);
      text.with_line_feed |= byte << (8 * k);
    }
    text.with_comma |= std::uint32_t{','} << (8 * count);
    text.with_line_feed |= std::uint32_t{'\n'} << (8 * count);
    text.size = count + 1;
  }
  return texts;
}

constexpr std::array<NumberText, 1000> kNumberTexts = make_number_texts();

// The bytes of a short text as load_word() reads them.
constexpr std::uint64_t text_number(std::string_view text) {
  std::uint64_t number = 0;
  for (std::size_t k = 0; k < text.size() && k < 8; ++k) number |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
  return number;
}

constexpr std::uint64_t kBustText = text_number("BUST\n");
constexpr std::array<std::uint32_t, kMaxPlayers> kPlaceTexts = {
    text_number("1st\n"), text_number("2nd\n"), text_number("3rd\n"), text_number("4th\n"), text_number("5th\n"),
    text_number("6th\n"), text_number("7th\n"), text_number("8th\n"), text_number("9th\n")};

// Whether the bytes at `p` begin with `text` of `size` bytes (at most 4).
bool starts_with(const char* p, std::uint32_t text, std::uint32_t size) {
  return ((static_cast<std::uint32_t>(load_word(p)) ^ text) & static_cast<std::uint32_t>(low_bytes(size))) == 0;
}

// Each section by the first letter of its name and its number: the index,
// or -1 for none.
struct SectionNames {
  std::array<std::int8_t, 256> ring{};                 // 0 S, 1 D, 2 T, -1 any other byte
  std::array<std::array<std::int8_t, 100>, 3> index{};  // by ring and number
};

constexpr SectionNames make_section_names() {
  SectionNames names;
  for (auto& ring : names.ring) ring = -1;
  names.ring['S'] = 0;
  names.ring['D'] = 1;
  names.ring['T'] = 2;
  for (int ring = 0; ring < 3; ++ring) {
    for (int number = 0; number < 100; ++number) {
      int index = -1;
      if (number >= 1 && number <= 20) index = ring * 20 + number - 1;
      else if (number == 25 && ring < 2) index = kSingleBull + ring;
      names.index[ring][number] = static_cast<std::int8_t>(index);
    }
  }
  return names;
}

constexpr SectionNames kSectionNames = make_section_names();

// The dart field at `p`, ended by a comma, as find_section() reads it: the
// section's index and the field's size with the comma, -1 and 1 for an empty
// field, or a size of 0 for a text that names no section. Reads 4 bytes.
struct DartField {
  int index;
  int size;
};

DartField read_dart(const char* p) {
  const std::uint32_t word = static_cast<std::uint32_t>(load_word(p));
  const unsigned first = word & 0xFF, second = (word >> 8) & 0xFF, third = (word >> 16) & 0xFF,
                 fourth = word >> 24;
  if (first == ',') return {-1, 1};
  const int ring = kSectionNames.ring[first];
  // A number of one digit, or of two without a leading zero.
  const unsigned tens = second - '1', ones = third - '0';
  if (ring < 0 || tens > 8) return {-1, 0};
  if (third == ',') return {kSectionNames.index[ring][tens + 1], 3};
  if (ones > 9 || fourth != ',') return {-1, 0};
  const int index = kSectionNames.index[ring][(tens + 1) * 10 + ones];
  return {index, index < 0 ? 0 : 4};
}

}  // namespace

// The written text of a field where the files' writer puts it, with the
// separator after it, as load_word() numbers: for comparing a field with
// what it must be where it stands.
void RoundsReader::ExpectedText::set(std::string_view text) {
  size = std::min(text.size(), sizeof(words));
  char bytes[sizeof(words)] = {};
  text.copy(bytes, size);
  for (std::size_t k = 0; k < words.size(); ++k) {
    words[k] = load_word(bytes + 8 * k);
    masks[k] = size > 8 * k ? low_bytes(size - 8 * k) : 0;
  }
}

bool RoundsReader::ExpectedText::starts(const char* p) const {
  std::uint64_t difference = 0;
  for (std::size_t k = 0; k * 8 < size; ++k) difference |= (load_word(p + 8 * k) ^ words[k]) & masks[k];
  return difference == 0;
}

// Reads the row at `line` where it stands when it is written as the files'
// writer writes a valid row and nothing is wrong with it: the time in the
// written form of the date read last, the round index and the player that
// the game expects, then the darts, and the total, the before-score and the
// after-state that the replay gives. Every byte up to the line feed is
// compared with what it must be, so nothing escapes the checks; any
// difference leaves the row to the general reading. Reads at most 128
// bytes from `line`.
RoundsReader::Step RoundsReader::read_common_round(const char*& line) {
  std::size_t time_size = timestamps_.remembered_size();
  std::optional<std::int64_t> time;
  if (time_size != 0 && line[time_size] == ',') time = timestamps_.read_same_date_at(line);
  if (!time) {
    time_size = read_new_date(line, time);
    if (time_size == 0) return Step::kGeneral;
  }
  if (previous_time_ && *time < *previous_time_) return Step::kGeneral;
  const char* p = line + time_size + 1;

  const bool new_game = starts_with(p, kNumberTexts[0].with_comma, 2);
  if (new_game) {
    p += 2;
  } else {
    if (!replay_ || replay_->complete() || expected_index_ >= static_cast<int>(kNumberTexts.size())) return Step::kGeneral;
    const NumberText& index = kNumberTexts[expected_index_];
    if (!starts_with(p, index.with_comma, index.size)) return Step::kGeneral;
    p += index.size;
  }

  // Taking the game is the first step that changes the reader's state, so
  // the row must be sure to read as a row before: the general reading would
  // report a fault of its reading first.
  if (new_game && !reads_as_a_row(line)) return Step::kGeneral;
  const std::optional<std::int64_t> previous_time = previous_time_;
  if (new_game) {
    // From here on the row has changed the reader's state, so a difference
    // goes to the general reading of the row's remaining fields.
    previous_time_ = time;
    if (!first_time_) first_time_ = time;
    csv_.enter_line();
    if (!start_game(*time, previous_time)) return Step::kStop;
  }
  auto read_rest_generally = [&] {
    if (!new_game) return Step::kGeneral;
    const std::optional<CsvRow> fields = csv_.read_row();  // the same line again
    if (!fields) {
      fault_ = csv_.fault();  // not for a line that reads_as_a_row()
      return Step::kStop;
    }
    return read_turn(*fields, *time) ? Step::kReadGenerally : Step::kStop;
  };

  const int position = replay_->turn();
  const ExpectedText& player = player_texts_[position];
  if (!player.starts(p)) return read_rest_generally();
  p += player.size;

  Round round;
  round.set_time(*time);
  int total = 0;
  bool gap = false;
  for (int dart = 0; dart < 3; ++dart) {
    const DartField field = read_dart(p);
    if (field.size == 0) return read_rest_generally();
    p += field.size;
    if (field.index < 0) {
      gap = true;
      continue;
    }
    if (gap) return read_rest_generally();
    round.add_section(sections[field.index]);
    total += sections[field.index].score;
  }
  const NumberText& total_text = kNumberTexts[total];
  if (!starts_with(p, total_text.with_comma, total_text.size)) return read_rest_generally();
  p += total_text.size;
  const int before = replay_->remaining(position);
  const NumberText& before_text = kNumberTexts[before];
  if (!starts_with(p, before_text.with_comma, before_text.size)) return read_rest_generally();
  p += before_text.size;

  const ScoredRound score = score_round(round, before, game_->double_out);
  if (score.bust) {
    if (score.bust_dart + 1 != round.section_count || (load_word(p) & low_bytes(5)) != kBustText)
      return read_rest_generally();
    p += 5;
  } else if (score.after > 0) {
    const NumberText& after_text = kNumberTexts[score.after];
    if (!starts_with(p, after_text.with_line_feed, after_text.size)) return read_rest_generally();
    p += after_text.size;
  } else {
    if (!starts_with(p, kPlaceTexts[replay_->finished_count()], 4)) return read_rest_generally();
    p += 4;
  }

  if (!new_game) {
    previous_time_ = time;
    if (!first_time_) first_time_ = time;
  }
  csv_.skip_line(static_cast<std::size_t>(p - line));
  line = p;
  add_round(round, score);
  return Step::kRead;
}

// Whether the line at `line`, which ends with a line feed, reads as a row
// without a fault of the CSV reader: shorter than a row may be, with fewer
// commas than a row may have columns, and with its quotes closed, so that
// its line feed ends it.
bool RoundsReader::reads_as_a_row(const char* line) {
  std::size_t commas = 0, quotes = 0;
  for (const char* p = line; p < line + CsvReader::kRowBytes - 1; ++p) {
    if (*p == '\n') return quotes % 2 == 0 && commas < CsvReader::kFieldSlots - 1;
    commas += *p == ',';
    quotes += *p == '"';
  }
  return false;
}

// The time of a row whose date was not the last one read, when its first
// field is a written time of 24 or 28 bytes that reads without a fault: the
// size of the field, or 0. Such a text holds no quote, zero byte or line
// feed, so it is the field's text as the general reading would take it.
std::size_t RoundsReader::read_new_date(const char* line, std::optional<std::int64_t>& time) {
  const std::size_t size = line[24] == ',' ? 24 : line[28] == ',' ? 28 : 0;
  const std::string_view text(line, size);
  if (size == 0 || text.find_first_of(std::string_view("\"\n\0", 3)) != std::string_view::npos) return 0;
  time = timestamps_.read(text);
  return time ? size : 0;
}

// A fault of the row being read. Kept out of line: faults are rare, and the
// path of a good row stays short.
bool RoundsReader::fail(const char* message, int field) {
  fault_ = csv_.row_fault(message, field);
  return false;
}

RoundsReader::Step RoundsReader::stop(const char* message, int field) {
  fail(message, field);
  return Step::kStop;
}

// Takes the next game for a round with index 0 at `time`. False, with fault_
// set, when there is none or it does not fit.
bool RoundsReader::start_game(std::int64_t time, std::optional<std::int64_t> previous_time) {
  game_ = games_.next_game();
  if (game_ == nullptr) {
    fault_ = games_.fault();
    if (!fault_) fail("No game exists for round in CSV files", 0);
    return false;
  }
  replay_.emplace(game_->player_count, game_->initial_score, game_->double_out);
  expected_index_ = 0;
  if (!first_game_start_) first_game_start_ = game_->start_time;
  for (int position = 0; position < game_->player_count; ++position) {
    // As the files' writer writes it: quoted, with quotes doubled, when the
    // name holds a comma or a quote.
    const std::string_view name = game_->names[position].substr(0, kMaxNameBytes);
    char text[2 * kMaxNameBytes + 3];
    std::size_t size = 1;
    bool quoted = false;
    for (char c : name) {
      quoted |= c == ',' || c == '"';
      if (c == '"') text[size++] = '"';
      text[size++] = c;
    }
    // Without a comma or quote the name stands as it is, before its comma.
    text[0] = '"';
    text[size++] = quoted ? '"' : ',';
    if (quoted) text[size++] = ',';
    player_texts_[position].set(quoted ? std::string_view(text, size) : std::string_view(text + 1, size - 1));
  }
  if (previous_time && game_->start_time < *previous_time) {
    fault_ = DataFault{"Timestamp of game is before timestamp of last round in CSV files", kGamesFileName,
                       game_->line, 1};
    return false;
  }
  if (time < game_->start_time) return fail("Timestamp of first round is before timestamp of game in CSV files", kTimeField);
  return true;
}

// Plays a round that passed every check, passes the turn and keeps it.
void RoundsReader::add_round(const Round& round, const ScoredRound& score) {
  const int position = replay_->turn();
  const GameReplay::Outcome outcome = replay_->apply(score);
  if (!replay_->complete()) ++expected_index_;
  rounds_.by_player[position].push_back(round);
  if (rounds_.keep_play_order) {
    rounds_.in_play_order.push_back(
        {round, static_cast<std::uint8_t>(position), score.bust, static_cast<std::int8_t>(outcome.place)});
  }
}

// Common rows are read where they stand, the others by the general reading.
// The checks of a common row only decide that nothing is wrong with it; one
// that fails them is read again by the general reading, from the first check
// it has not passed, so that its fault is told as that reading tells it.
RoundsReader::Outcome RoundsReader::read_all(std::optional<std::uint64_t> stop_at) {
  for (;;) {
    if (stop_at && csv_.at(*stop_at)) return Outcome::kStopped;
    const std::string_view lines = csv_.whole_lines();
    const char* line = lines.data();
    const char* const lines_end = line + lines.size();
    Step step = Step::kGeneral;
    while (line != lines_end && (step = read_common_round(line)) == Step::kRead) {
    }
    if (step == Step::kStop) return Outcome::kFault;
    if (step == Step::kReadGenerally || (step == Step::kRead && line == lines_end)) continue;
    step = read_round_generally();
    if (step == Step::kStop) return Outcome::kFault;
    if (step == Step::kRead) return Outcome::kEnd;
  }
}

// The checks in the order that decides which fault is reported: one row,
// then kReadGenerally; or kRead at the end of the data, kStop at a fault.
RoundsReader::Step RoundsReader::read_round_generally() {
  std::optional<CsvRow> row = csv_.read_row();
  if (CsvReader::ends_data(row)) {
    fault_ = csv_.fault();
    return fault_ ? Step::kStop : Step::kRead;
  }
  const CsvRow fields = *row;
  std::optional<std::int64_t> time = timestamps_.read(fields[0]);
  if (!time) return stop("Invalid timestamp in round from CSV file", kTimeField);
  if (previous_time_ && *time < *previous_time_)
    return stop("Timestamp of round is before previous timestamp in CSV file", kTimeField);
  const std::optional<std::int64_t> previous_time = previous_time_;
  previous_time_ = *time;
  if (!first_time_) first_time_ = time;

  if (fields.size() < kIndexField) return stop("No more fields in CSV row", kIndexField);
  std::optional<int> index = parse_decimal(fields[kIndexField - 1], 6);
  if (!index) return stop("Invalid round index in CSV file", kIndexField);
  if (*index != 0) {
    if (replay_ && replay_->complete()) return stop("Round for already completed game found in CSV file", 0);
    if (*index != expected_index_)
      return stop("Round index not incremented from the previous round in CSV file", kIndexField);
  } else if (!start_game(*time, previous_time)) {
    return Step::kStop;
  }
  return read_turn(fields, *time) ? Step::kReadGenerally : Step::kStop;
}

// The checks from the player on, once the row's time and index have passed
// theirs and the round belongs to the current game.
bool RoundsReader::read_turn(CsvRow fields, std::int64_t time) {
  // Whether the row reaches the field numbered `number`, and that field.
  auto has = [&](int number) { return static_cast<std::size_t>(number) <= fields.size(); };
  auto field = [&](int number) { return fields[number - 1]; };
  constexpr const char* kNoMoreFields = "No more fields in CSV row";

  Round round;
  round.set_time(time);
  const int position = replay_->turn();
  if (!has(kPlayerField)) return fail(kNoMoreFields, kPlayerField);
  if (field(kPlayerField) != game_->names[position])
    return fail("Unexpected player in round from CSV file for the current game", kPlayerField);

  bool gap = false;
  int total = 0;
  for (std::size_t dart = kFirstDartField - 1; dart < kFirstDartField + 2; ++dart) {  // 0-based
    if (dart >= fields.size()) return fail(kNoMoreFields, static_cast<int>(dart) + 1);
    const std::string_view name = fields[dart];
    if (name.empty()) {
      gap = true;
      continue;
    }
    if (gap) return fail("Empty scoring section was followed by non-empty one in CSV file", static_cast<int>(dart) + 1);
    const Section* section = find_section(name);
    if (section == nullptr) return fail("Invalid scoring section in CSV file", static_cast<int>(dart) + 1);
    round.add_section(*section);
    total += section->score;
  }

  if (!has(kTotalField)) return fail(kNoMoreFields, kTotalField);
  std::optional<int> written_total = parse_decimal(field(kTotalField), 3);
  if (!written_total) return fail("Invalid total score in round from CSV file", kTotalField);
  if (*written_total != total) return fail("Sum of scoring sections does not match total score in CSV file", kTotalField);

  if (!has(kBeforeField)) return fail(kNoMoreFields, kBeforeField);
  std::optional<int> before = parse_decimal(field(kBeforeField), 3);
  if (!is_score(before, game_->double_out)) return fail("Invalid before-score in CSV file", kBeforeField);
  if (*before != replay_->remaining(position))
    return fail("Before-score in CSV file does not match current score of player", kBeforeField);

  if (!has(kAfterField)) return fail(kNoMoreFields, kAfterField);
  const std::string_view after = field(kAfterField);
  const ScoredRound score = score_round(round, *before, game_->double_out);
  if (score.bust) {
    // The dart after the busting one is the first that should not be there.
    if (score.bust_dart + 1 < round.section_count)
      return fail("No more sections expected in round from CSV file", kFirstDartField + score.bust_dart + 1);
    if (after != "BUST") return fail("After-state in CSV file is expected to be BUST", kAfterField);
  } else if (score.after > 0) {
    std::optional<int> written_after = parse_decimal(after, 3);
    if (!is_score(written_after, game_->double_out)) return fail("Invalid after-score in CSV file", kAfterField);
    if (*written_after != score.after)
      return fail("After-score in CSV file does not match new score of player", kAfterField);
  } else {
    auto place = std::find(placements.begin(), placements.end(), after);
    if (place == placements.end()) return fail("After-state in CSV file is expected to be a place", kAfterField);
    if (place - placements.begin() != replay_->finished_count())
      return fail("After-state in CSV file is an unexpected place", kAfterField);
  }

  if (fields.size() > kFieldCount) return fail("End of CSV row expected", kFieldCount + 1);
  add_round(round, score);
  return true;
}

}  // namespace oche
