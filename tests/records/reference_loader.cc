/*
 * Checks the games and rounds files by reading them with the reference CSV reader and replaying
 * every round, which yields either the loaded games or the first fault. Loader is driven by the
 * rounds file: rows are read in file order, and a round with index 0 pulls the next game row. The
 * replay state (remaining scores, whose turn, how many have finished, the next expected index)
 * then checks each later round against that game. Every check throws a Fault, which only
 * reference_load catches and turns into describe_fault's text. A load that succeeds is written in
 * describe_store's line format, so the two texts can be compared directly.
 */
#include "records/reference_loader.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "records/reference_csv.h"
#include "records/sections.h"

namespace oche::testing {
namespace {

// One round of one player: its time and its darts, in throw order.
struct Round {
  std::int64_t time = 0;
  std::vector<int> sections;  // indexes into `sections`
};

// `line` is the Games.csv line the row starts on; faults about the game that are found later,
// while reading rounds, are reported there.
struct Game {
  std::int64_t start = 0;
  int score = 0;
  bool double_out = false;
  std::vector<std::string> names;
  std::vector<std::vector<Round>> rounds;  // by player
  std::int64_t line = 0;
};

// A fault, thrown from wherever it is found.
struct Fault {
  DataFault fault;
};

// Throwing rather than returning lets a fault found deep inside the replay end the whole load at
// once.
[[noreturn]] void fail(const char* message, std::string_view file, std::int64_t line, int field) {
  throw Fault{{message, file, line, field}};
}

// The number rule: " %Nd %n" converts one number and stops at the end.
std::optional<int> number(const std::string& text, int width) {
  // For width 3 the format is " %3d %n": leading whitespace is skipped, at most three characters
  // are converted, and trailing whitespace is consumed before %n records the position. For "1234",
  // 123 is read and used is 3, not 4, so it fails. `used` starts at -1, so a %n that is never
  // reached also fails.
  const std::string format = " %" + std::to_string(width) + "d %n";
  int value = 0, used = -1;
  if (std::sscanf(text.c_str(), format.c_str(), &value, &used) != 1 || used != static_cast<int>(text.size()))
    return std::nullopt;
  return value;
}

// Seven items means no marker; an eighth item must be exactly "DST". The weekday name is compared
// against fields.weekday only after make_time, so "Mon" on a Sunday date gives nothing.
std::optional<std::int64_t> timestamp(const std::string& text, Env& env) {
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Each buffer holds a %3s word and its terminator.
  char weekday[4] = {}, month[4] = {}, zone[4] = {};
  platform::LocalDateTime fields;
  int items = std::sscanf(text.c_str(), "%3s %3s %2d %2d:%2d:%2d %4d %3s", weekday, month, &fields.day, &fields.hour,
                          &fields.minute, &fields.second, &fields.year, zone);
  // An empty text makes sscanf return EOF, which is below 7.
  if (items < 7) return std::nullopt;
  if (items == 8 && std::strcmp(zone, "DST") != 0) return std::nullopt;
  // The month index is 0 to 11, matched case-sensitively, so "jan" stays -1.
  fields.month = -1;
  for (int m = 0; m < 12; ++m)
    if (std::strcmp(month, kMonths[m]) == 0) fields.month = m;
  if (fields.month < 0) return std::nullopt;
  // The marker is the only thing that picks the DST reading of a clock time.
  fields.is_dst = items == 8 ? 1 : 0;
  std::optional<std::int64_t> time = env.make_time(fields);
  if (!time || std::strcmp(weekday, kWeekdays[fields.weekday]) != 0) return std::nullopt;
  return time;
}

// A name has 1 to 20 printable ASCII characters and no space at either end; inner spaces are
// allowed.
bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > 20 || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (c < ' ' || c > '~') return false;
  return true;
}

// Gives a position in the sections table, or -1 when no name matches exactly.
int find_section(const std::string& name) {
  for (const Section& section : sections)
    if (section.name == name) return section.index;
  return -1;
}

class Loader {
 public:
  Loader(std::string_view games, std::string_view rounds, Env& env)
      : games_csv_(games, "Games.csv"), rounds_csv_(rounds, "Rounds.csv"), env_(env) {}

  // Games are read only when a round asks for one. After the last round, a further game row is a
  // game that has no rounds.
  std::vector<Game> load() {
    while (read_round()) {
    }
    if (std::optional<Game> extra = read_game()) fail("No round exists for game in CSV files", "Games.csv", extra->line, 0);
    return std::move(games_);
  }

 private:
  // A blank line, read as a row of one empty field, ends the data the same way end of file does,
  // so later rows are never read.
  static bool ends_data(const std::optional<std::vector<std::string>>& row) {
    return !row || (row->size() == 1 && (*row)[0].empty());
  }

  // Checks run field by field in the order the first fault must be found. The mode, field 3, is
  // checked before the score, field 2, because a double-out game needs at least 2.
  std::optional<Game> read_game() {
    std::optional<std::vector<std::string>> row = games_csv_.read_row();
    if (ends_data(row)) {
      if (games_csv_.fault()) throw Fault{*games_csv_.fault()};
      return std::nullopt;
    }
    const std::vector<std::string>& f = *row;
    const std::int64_t line = games_csv_.row_line();
    auto bad = [&](const char* message, int field) { fail(message, "Games.csv", line, field); };
    Game game;
    game.line = line;
    std::optional<std::int64_t> start = timestamp(f[0], env_);
    if (!start) bad("Invalid timestamp in game from CSV file", 1);
    // An equal start is allowed; only going backwards is a fault.
    if (last_game_start_ && *start < *last_game_start_) bad("Timestamp of game is before previous timestamp in CSV file", 1);
    last_game_start_ = game.start = *start;
    // The field reported is one past the last field present: a row of 2 fields reports field 3.
    if (f.size() < 3) bad("No more fields in CSV row", static_cast<int>(f.size()) + 1);
    if (f[2] == "Single Out") game.double_out = false;
    else if (f[2] == "Double Out") game.double_out = true;
    else bad("Invalid game mode in CSV file", 3);
    std::optional<int> score = number(f[1], 3);
    if (!score || *score < (game.double_out ? 2 : 1) || *score > 999) bad("Invalid score in game from CSV file", 2);
    game.score = *score;
    bool gap = false;
    // Fields 4 to 12 hold up to nine players, and empty names may only come at the end.
    for (int field = 4; field <= 12; ++field) {
      if (static_cast<int>(f.size()) < field) bad("No more fields in CSV row", field);
      const std::string& name = f[field - 1];
      if (name.empty()) {
        gap = true;
        continue;
      }
      if (gap) bad("Empty player name was followed by non-empty one in CSV file", field);
      if (!valid_name(name)) bad("Invalid player name in game from CSV file", field);
      for (const std::string& earlier : game.names)
        if (earlier == name) bad("Duplicate player name in game from CSV file", field);
      game.names.push_back(name);
    }
    if (game.names.empty()) bad("No player specified in game from CSV file", 0);
    // A row with more than 12 fields faults only after all its names have passed.
    if (f.size() > 12) bad("End of CSV row expected", 13);
    game.rounds.resize(game.names.size());
    return game;
  }

  // The next game for a round with index 0.
  void start_game(std::int64_t time, std::optional<std::int64_t> previous_time, std::int64_t line) {
    std::optional<Game> game = read_game();
    if (!game) fail("No game exists for round in CSV files", "Rounds.csv", line, 0);
    games_.push_back(std::move(*game));
    Game& g = games_.back();
    remaining_.assign(g.names.size(), g.score);
    turn_ = 0;
    finished_ = 0;
    expected_index_ = 0;
    if (previous_time && g.start < *previous_time)
      fail("Timestamp of game is before timestamp of last round in CSV files", "Games.csv", g.line, 1);
    if (time < g.start) fail("Timestamp of first round is before timestamp of game in CSV files", "Rounds.csv", line, 1);
  }

  // Returns false at the end of the data. Every other outcome either adds the round to the current
  // game or throws.
  bool read_round() {
    std::optional<std::vector<std::string>> row = rounds_csv_.read_row();
    if (ends_data(row)) {
      if (rounds_csv_.fault()) throw Fault{*rounds_csv_.fault()};
      return false;
    }
    const std::vector<std::string>& f = *row;
    const std::int64_t line = rounds_csv_.row_line();
    auto bad = [&](const char* message, int field) { fail(message, "Rounds.csv", line, field); };
    // Returns a copy of the field, after reporting it as missing if the row is too short.
    auto need = [&](int field) {
      if (static_cast<int>(f.size()) < field) bad("No more fields in CSV row", field);
      return f[field - 1];
    };
    std::optional<std::int64_t> time = timestamp(f[0], env_);
    if (!time) bad("Invalid timestamp in round from CSV file", 1);
    // Rounds are ordered across the whole file, not only within a game.
    if (previous_time_ && *time < *previous_time_) bad("Timestamp of round is before previous timestamp in CSV file", 1);
    // The previous round's time is kept before it is overwritten, so that start_game can check the
    // new game's start against it.
    const std::optional<std::int64_t> previous_time = previous_time_;
    previous_time_ = time;
    std::optional<int> index = number(need(2), 6);
    if (!index) bad("Invalid round index in CSV file", 2);
    // With no game yet, expected_index_ is 0, so any nonzero index fails the increment check.
    // turn_ equal to the player count marks a game whose players have all finished.
    if (*index != 0) {
      if (!games_.empty() && turn_ == static_cast<int>(remaining_.size()))
        bad("Round for already completed game found in CSV file", 0);
      if (*index != expected_index_) bad("Round index not incremented from the previous round in CSV file", 2);
    } else {
      // Index 0 always starts the next game row.
      start_game(*time, previous_time, line);
    }
    Game& game = games_.back();
    const int players = static_cast<int>(game.names.size());
    if (need(3) != game.names[turn_]) bad("Unexpected player in round from CSV file for the current game", 3);
    Round round{*time, {}};
    int total = 0;
    bool gap = false;
    // Up to three darts, in fields 4 to 6. A round may have none, and empty fields may only trail.
    for (int field = 4; field <= 6; ++field) {
      const std::string name = need(field);
      if (name.empty()) {
        gap = true;
        continue;
      }
      if (gap) bad("Empty scoring section was followed by non-empty one in CSV file", field);
      const int section = find_section(name);
      if (section < 0) bad("Invalid scoring section in CSV file", field);
      round.sections.push_back(section);
      total += sections[section].score;
    }
    std::optional<int> written_total = number(need(7), 3);
    if (!written_total) bad("Invalid total score in round from CSV file", 7);
    // Example: T20, T20 and S1 must be written as 121.
    if (*written_total != total) bad("Sum of scoring sections does not match total score in CSV file", 7);
    auto is_score = [&](std::optional<int> value) {
      return value && *value >= (game.double_out ? 2 : 1) && *value <= 999;
    };
    std::optional<int> before = number(need(8), 3);
    if (!is_score(before)) bad("Invalid before-score in CSV file", 8);
    if (*before != remaining_[turn_]) bad("Before-score in CSV file does not match current score of player", 8);
    const std::string after = need(9);
    // The darts one by one from the before-score.
    int rest = *before;
    int bust_dart = -1;
    for (std::size_t dart = 0; dart < round.sections.size() && bust_dart < 0; ++dart) {
      const Section& section = sections[round.sections[dart]];
      const int next = rest - section.score;
      if (next < 0 || (game.double_out && (next == 1 || (next == 0 && section.multiplier != 2)))) {
        bust_dart = static_cast<int>(dart);
      } else {
        rest = next;
      }
    }
    if (bust_dart >= 0) {
      // No dart may follow the bust. The field reported is that of the first extra dart, for
      // example field 5 after a bust on the first dart.
      if (bust_dart + 1 < static_cast<int>(round.sections.size()))
        bad("No more sections expected in round from CSV file", 4 + bust_dart + 1);
      if (after != "BUST") bad("After-state in CSV file is expected to be BUST", 9);
    } else if (rest > 0) {
      std::optional<int> written_after = number(after, 3);
      if (!is_score(written_after)) bad("Invalid after-score in CSV file", 9);
      if (*written_after != rest) bad("After-score in CSV file does not match new score of player", 9);
      remaining_[turn_] = rest;
    } else {
      // A finish is written as a place, and it must equal the count of players already finished:
      // the first to finish is "1st".
      static const char* const kPlaces[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};
      int place = -1;
      for (int p = 0; p < 9; ++p)
        if (after == kPlaces[p]) place = p;
      if (place < 0) bad("After-state in CSV file is expected to be a place", 9);
      if (place != finished_) bad("After-state in CSV file is an unexpected place", 9);
      ++finished_;
      remaining_[turn_] = 0;
    }
    // Too many fields is reported only after every earlier field has passed.
    if (f.size() > 9) bad("End of CSV row expected", 10);
    game.rounds[turn_].push_back(round);
    // The turn passes to the next player who has not finished.
    if (finished_ < players) {
      ++expected_index_;
      do turn_ = (turn_ + 1) % players;
      while (remaining_[turn_] == 0);
    } else {
      // Marks the game as complete for the check on the next nonzero index.
      turn_ = players;
    }
    return true;
  }

  ReferenceCsv games_csv_, rounds_csv_;
  Env& env_;
  std::vector<Game> games_;
  std::optional<std::int64_t> last_game_start_, previous_time_;
  std::vector<int> remaining_;
  int turn_ = 0, finished_ = 0, expected_index_ = 0;
};

// The offset is in seconds from the game's start. A round at 1000 in a game started at 940 with
// T20 and S1 gives "[+60 T20 S1]".
std::string describe_round(std::int64_t time, std::int64_t start, const std::vector<std::string_view>& names) {
  std::string text = "[+" + std::to_string(time - start);
  for (std::string_view name : names) text += " " + std::string(name);
  return text + "]";
}

}  // namespace

// Any fault, whether from the CSV readers or from a check, ends the load and becomes its only
// output.
std::string reference_load(std::string_view games, std::string_view rounds, Env& env) {
  std::vector<Game> loaded;
  try {
    loaded = Loader(games, rounds, env).load();
  } catch (const Fault& fault) {
    return describe_fault(fault.fault);
  }
  std::string text;
  for (const Game& game : loaded) {
    text += std::to_string(game.start) + " " + std::to_string(game.score) + (game.double_out ? " DO" : " SO");
    for (std::size_t player = 0; player < game.names.size(); ++player) {
      text += " " + game.names[player] + ":";
      for (const Round& round : game.rounds[player]) {
        std::vector<std::string_view> names;
        for (int section : round.sections) names.push_back(sections[section].name);
        text += describe_round(round.time, game.start, names);
      }
    }
    text += "\n";
  }
  return text;
}

// Uses the same format as reference_load, built from the program's store: players in their order,
// and each round's sections through round.section.
std::string describe_store(const GameStore& store) {
  std::string text;
  for (const oche::Game& game : store.games) {
    text += std::to_string(game.start_time) + " " + std::to_string(game.initial_score) +
            (game.double_out ? " DO" : " SO");
    for (const Player& player : game.players) {
      text += " " + std::string(player.name) + ":";
      for (const oche::Round& round : player.rounds) {
        std::vector<std::string_view> names;
        for (int dart = 0; dart < round.section_count; ++dart) names.push_back(round.section(dart).name);
        text += describe_round(round.time(), game.start_time, names);
      }
    }
    text += "\n";
  }
  return text;
}

std::string describe_fault(const DataFault& fault) {
  return std::string(fault.file) + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.field) + " " +
         std::string(fault.message);
}

}  // namespace oche::testing
