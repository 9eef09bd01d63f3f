#include "records/rounds_file.h"

#include <algorithm>

#include "cgi/failure.h"
#include "cgi/form.h"

namespace oche {
namespace {

// The field at `index`; a row that is too short ends the request.
std::string_view field(CsvRow fields, std::size_t index) {
  if (index >= fields.size()) fail_internal("No more fields in CSV row");
  return fields[index];
}

bool is_score(std::optional<int> value, bool double_out) {
  return value && *value >= (double_out ? 2 : 1) && *value <= 999;
}

}  // namespace

std::optional<RoundRow> RoundsReader::read_round() {
  std::optional<CsvRow> row = csv_.read_row();
  if (CsvReader::ends_data(row)) return std::nullopt;
  const CsvRow fields = *row;

  RoundRow result;
  Round& round = result.round;
  std::optional<std::int64_t> time = timestamps_.read(fields[0]);
  if (!time) fail_internal("Invalid timestamp in round from CSV file");
  if (previous_time_ && *time < *previous_time_)
    fail_internal("Timestamp of round is before previous timestamp in CSV file");
  const std::optional<std::int64_t> previous_time = previous_time_;
  previous_time_ = round.time = *time;

  std::optional<int> index = parse_decimal(field(fields, 1), 6);
  if (!index) fail_internal("Invalid round index in CSV file");
  if (*index != 0) {
    if (replay_ && replay_->complete()) fail_internal("Round for already completed game found in CSV file");
    if (*index != expected_index_) fail_internal("Round index not incremented from the previous round in CSV file");
  } else {
    game_ = &games_.next_game();
    replay_.emplace(game_->player_count, game_->initial_score, game_->double_out);
    expected_index_ = 0;
    if (previous_time && game_->start_time < *previous_time)
      fail_internal("Timestamp of game is before timestamp of last round in CSV files");
    if (round.time < game_->start_time) fail_internal("Timestamp of first round is before timestamp of game in CSV files");
  }

  result.position = replay_->turn();
  if (field(fields, 2) != game_->names[result.position])
    fail_internal("Unexpected player in round from CSV file for the current game");

  bool gap = false;
  int total = 0;
  for (std::size_t dart = 3; dart < 6; ++dart) {
    std::string_view name = field(fields, dart);
    if (name.empty()) {
      gap = true;
      continue;
    }
    if (gap) fail_internal("Empty scoring section was followed by non-empty one in CSV file");
    const Section* section = find_section(name);
    if (section == nullptr) fail_internal("Invalid scoring section in CSV file");
    round.add_section(*section);
    total += section->score;
  }

  std::optional<int> written_total = parse_decimal(field(fields, 6), 3);
  if (!written_total) fail_internal("Invalid total score in round from CSV file");
  if (*written_total != total) fail_internal("Sum of scoring sections does not match total score in CSV file");

  std::optional<int> before = parse_decimal(field(fields, 7), 3);
  if (!is_score(before, game_->double_out)) fail_internal("Invalid before-score in CSV file");
  if (*before != replay_->remaining(result.position))
    fail_internal("Before-score in CSV file does not match current score of player");

  std::string_view after = field(fields, 8);
  const int finished_before = replay_->finished_count();
  const GameReplay::Outcome outcome = replay_->play(round);
  if (outcome.score.bust) {
    if (outcome.score.bust_dart + 1 < round.section_count)
      fail_internal("No more sections expected in round from CSV file");
    if (after != "BUST") fail_internal("After-state in CSV file is expected to be BUST");
  } else if (outcome.score.after > 0) {
    std::optional<int> written_after = parse_decimal(after, 3);
    if (!is_score(written_after, game_->double_out)) fail_internal("Invalid after-score in CSV file");
    if (*written_after != outcome.score.after)
      fail_internal("After-score in CSV file does not match new score of player");
  } else {
    auto place = std::find(placements.begin(), placements.end(), after);
    if (place == placements.end()) fail_internal("After-state in CSV file is expected to be a place");
    if (place - placements.begin() != finished_before) fail_internal("After-state in CSV file is an unexpected place");
  }

  if (fields.size() > 9) fail_internal("End of CSV row expected");
  if (!replay_->complete()) ++expected_index_;
  return result;
}

}  // namespace oche
