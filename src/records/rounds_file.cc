#include "records/rounds_file.h"

#include <algorithm>

#include "text/decimal.h"

namespace oche {
namespace {

// Field numbers, 1-based as faults name them.
constexpr int kTimeField = 1, kIndexField = 2, kPlayerField = 3, kFirstDartField = 4, kTotalField = 7,
              kBeforeField = 8, kAfterField = 9, kFieldCount = 9;

bool is_score(std::optional<int> value, bool double_out) {
  return value && is_valid_initial_score(*value, double_out);
}

}  // namespace

// A fault of the row being read. Kept out of line: faults are rare, and the
// path of a good row stays short.
std::nullopt_t RoundsReader::fail(const char* message, int field) {
  fault_ = csv_.row_fault(message, field);
  return std::nullopt;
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
  if (previous_time && game_->start_time < *previous_time) {
    fault_ = DataFault{"Timestamp of game is before timestamp of last round in CSV files", kGamesFileName,
                       game_->line, 1};
    return false;
  }
  if (time < game_->start_time) {
    fail("Timestamp of first round is before timestamp of game in CSV files", kTimeField);
    return false;
  }
  return true;
}

// The checks in the order that decides which fault is reported. Faults are
// marked unlikely so that the compiler keeps the path of a good row straight,
// with the number rule inlined.
std::optional<RoundRow> RoundsReader::read_round() {
  std::optional<CsvRow> row = csv_.read_row();
  if (CsvReader::ends_data(row)) {
    fault_ = csv_.fault();
    return std::nullopt;
  }
  const CsvRow fields = *row;
  // Whether the row reaches the field numbered `number`, and that field.
  auto has = [&](int number) { return static_cast<std::size_t>(number) <= fields.size(); };
  auto field = [&](int number) { return fields[number - 1]; };
  constexpr const char* kNoMoreFields = "No more fields in CSV row";

  RoundRow result;
  Round& round = result.round;
  std::optional<std::int64_t> time = timestamps_.read(fields[0]);
  if (!time) [[unlikely]] return fail("Invalid timestamp in round from CSV file", kTimeField);
  if (previous_time_ && *time < *previous_time_) [[unlikely]]
    return fail("Timestamp of round is before previous timestamp in CSV file", kTimeField);
  const std::optional<std::int64_t> previous_time = previous_time_;
  previous_time_ = round.time = *time;

  if (!has(kIndexField)) [[unlikely]] return fail(kNoMoreFields, kIndexField);
  std::optional<int> index = parse_decimal(field(kIndexField), 6);
  if (!index) [[unlikely]] return fail("Invalid round index in CSV file", kIndexField);
  if (*index != 0) {
    if (replay_ && replay_->complete()) [[unlikely]] return fail("Round for already completed game found in CSV file", 0);
    if (*index != expected_index_) [[unlikely]]
      return fail("Round index not incremented from the previous round in CSV file", kIndexField);
  } else if (!start_game(round.time, previous_time)) {
    return std::nullopt;
  }

  result.position = replay_->turn();
  if (!has(kPlayerField)) [[unlikely]] return fail(kNoMoreFields, kPlayerField);
  if (field(kPlayerField) != game_->names[result.position]) [[unlikely]]
    return fail("Unexpected player in round from CSV file for the current game", kPlayerField);

  bool gap = false;
  int total = 0;
  for (std::size_t dart = kFirstDartField - 1; dart < kFirstDartField + 2; ++dart) {  // 0-based
    if (dart >= fields.size()) [[unlikely]] return fail(kNoMoreFields, static_cast<int>(dart) + 1);
    const std::string_view name = fields[dart];
    if (name.empty()) {
      gap = true;
      continue;
    }
    if (gap) [[unlikely]]
      return fail("Empty scoring section was followed by non-empty one in CSV file", static_cast<int>(dart) + 1);
    const Section* section = find_section(name);
    if (section == nullptr) [[unlikely]] return fail("Invalid scoring section in CSV file", static_cast<int>(dart) + 1);
    round.add_section(*section);
    total += section->score;
  }

  if (!has(kTotalField)) [[unlikely]] return fail(kNoMoreFields, kTotalField);
  std::optional<int> written_total = parse_decimal(field(kTotalField), 3);
  if (!written_total) [[unlikely]] return fail("Invalid total score in round from CSV file", kTotalField);
  if (*written_total != total) [[unlikely]]
    return fail("Sum of scoring sections does not match total score in CSV file", kTotalField);

  if (!has(kBeforeField)) [[unlikely]] return fail(kNoMoreFields, kBeforeField);
  std::optional<int> before = parse_decimal(field(kBeforeField), 3);
  if (!is_score(before, game_->double_out)) [[unlikely]] return fail("Invalid before-score in CSV file", kBeforeField);
  if (*before != replay_->remaining(result.position)) [[unlikely]]
    return fail("Before-score in CSV file does not match current score of player", kBeforeField);

  if (!has(kAfterField)) [[unlikely]] return fail(kNoMoreFields, kAfterField);
  const std::string_view after = field(kAfterField);
  const int finished_before = replay_->finished_count();
  const GameReplay::Outcome outcome = replay_->play(round);
  if (outcome.score.bust) {
    // The dart after the busting one is the first that should not be there.
    if (outcome.score.bust_dart + 1 < round.section_count) [[unlikely]]
      return fail("No more sections expected in round from CSV file", kFirstDartField + outcome.score.bust_dart + 1);
    if (after != "BUST") [[unlikely]] return fail("After-state in CSV file is expected to be BUST", kAfterField);
  } else if (outcome.score.after > 0) {
    std::optional<int> written_after = parse_decimal(after, 3);
    if (!is_score(written_after, game_->double_out)) [[unlikely]]
      return fail("Invalid after-score in CSV file", kAfterField);
    if (*written_after != outcome.score.after) [[unlikely]]
      return fail("After-score in CSV file does not match new score of player", kAfterField);
  } else {
    auto place = std::find(placements.begin(), placements.end(), after);
    if (place == placements.end()) [[unlikely]]
      return fail("After-state in CSV file is expected to be a place", kAfterField);
    if (place - placements.begin() != finished_before) [[unlikely]]
      return fail("After-state in CSV file is an unexpected place", kAfterField);
  }

  if (fields.size() > kFieldCount) [[unlikely]] return fail("End of CSV row expected", kFieldCount + 1);
  if (!replay_->complete()) ++expected_index_;
  return result;
}

}  // namespace oche
