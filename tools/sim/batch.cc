#include "platform/env.h"
#include "batch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "players.h"
#include "random.h"
#include "records/calendar.h"
#include "records/games_file.h"
#include "rows.h"
#include "text/decimal.h"

namespace oche::sim {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

// "YYYY-MM-DD" as days since 1970-01-01, for years 1971 to 2900.
std::optional<std::int64_t> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::optional<int> year = parse_decimal(text.substr(0, 4), 4);
  std::optional<int> month = parse_decimal(text.substr(5, 2), 2);
  std::optional<int> day = parse_decimal(text.substr(8, 2), 2);
  if (!year || !month || !day || *year < 1971 || *year > 2900 || *month < 1 || *month > 12 || *day < 1) {
    return std::nullopt;
  }
  std::int64_t days = days_from_civil(*year, *month, *day);
  // A day past the month's end would count on into the next month.
  if (civil_from_seconds(days * kDay).day != *day) return std::nullopt;
  return days;
}

std::optional<std::uint64_t> parse_seed(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t seed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return seed;
}

// The new files are written under these names and renamed when complete.
constexpr const char* kPartial = ".partial";

class BatchFiles {
 public:
  explicit BatchFiles(const std::filesystem::path& directory) : directory_(directory) {
    std::filesystem::create_directories(directory);
    for (const char* name : {"Games.csv", "Rounds.csv"}) {
      if (std::filesystem::exists(directory / name))
        throw std::runtime_error((directory / name).string() + " exists already; a batch never overwrites games");
    }
    games_ = open("Games.csv");
    rounds_ = open("Rounds.csv");
  }
  // An unfinished batch leaves nothing behind.
  ~BatchFiles() {
    if (games_ == nullptr && rounds_ == nullptr) return;
    for (std::FILE* file : {games_, rounds_})
      if (file != nullptr) std::fclose(file);
    std::error_code ignored;
    for (const char* name : {"Games.csv", "Rounds.csv"})
      std::filesystem::remove(directory_ / (std::string(name) + kPartial), ignored);
  }
  BatchFiles(const BatchFiles&) = delete;
  BatchFiles& operator=(const BatchFiles&) = delete;

  void write_game(const std::string& row) { write(games_, row); }
  void write_round(const std::string& row) { write(rounds_, row); }

  void finish() {
    bool closed = std::fclose(games_) == 0;
    closed = std::fclose(rounds_) == 0 && closed;
    games_ = rounds_ = nullptr;
    if (!closed) throw std::runtime_error("cannot write the files in " + directory_.string());
    for (const char* name : {"Rounds.csv", "Games.csv"})
      std::filesystem::rename(directory_ / (std::string(name) + kPartial), directory_ / name);
  }

 private:
  std::FILE* open(const char* name) {
    std::filesystem::path path = directory_ / (std::string(name) + kPartial);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
    return file;
  }
  void write(std::FILE* file, const std::string& row) {
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
      throw std::runtime_error("cannot write the files in " + directory_.string());
  }

  std::filesystem::path directory_;
  std::FILE* games_ = nullptr;
  std::FILE* rounds_ = nullptr;
};

// Calendar time less local clock time, in seconds.
std::int64_t utc_offset(Calendar& calendar, std::int64_t time) {
  std::optional<LocalDateTime> local = calendar.local_time(time);
  if (!local) throw std::runtime_error("the games run past the supported range of dates");
  std::int64_t clock = days_from_civil(local->year, local->month + 1, local->day) * kDay + local->hour * kHour +
                       local->minute * 60 + local->second;
  return clock - time;
}

// The first second after `from`, up to `to`, at which the clock is put
// forward or back.
std::optional<std::int64_t> next_clock_change(Calendar& calendar, std::int64_t from, std::int64_t to) {
  const std::int64_t offset = utc_offset(calendar, from);
  for (std::int64_t time = from; time < to;) {
    std::int64_t next = std::min(time + kDay, to);
    if (utc_offset(calendar, next) != offset) {
      std::int64_t before = time, after = next;  // the change lies in (before, after]
      while (after - before > 1) {
        std::int64_t middle = before + (after - before) / 2;
        (utc_offset(calendar, middle) == offset ? before : after) = middle;
      }
      return after;
    }
    time = next;
  }
  return std::nullopt;
}

// The games of one batch, played one after another; `clock_` is the time of
// the last row written. The games draw from a stream of their own, apart
// from the schedule's, so that a seed gives the same games in every zone,
// where the clock changes (and so the night sessions) differ.
class History {
 public:
  History(const BatchOptions& options, Calendar& calendar, BatchFiles& files)
      : random_(options.seed), schedule_(options.seed ^ 0x5DEECE66Dull), calendar_(calendar), files_(files),
        games_left_(options.games) {}

  bool done() const { return games_left_ == 0; }
  int games_left() const { return games_left_; }
  std::optional<std::int64_t> clock() const { return clock_; }
  const BatchSummary& summary() const { return summary_; }

  // Plays up to `count` games from `start` on, a few minutes apart; with
  // `until`, goes on past `count` until a game starts after it.
  void play_session(std::int64_t start, int count, std::optional<std::int64_t> until = std::nullopt) {
    std::int64_t game_start = start;
    for (int played = 0; !done() && (played < count || (until && game_start <= *until)); ++played) {
      play_game(game_start);
      game_start = *clock_ + schedule_.between(60, 480);
    }
  }

  Random& schedule() { return schedule_; }

 private:
  void play_game(std::int64_t start) {
    std::array<MatchPlayer, kMaxPlayers> players;
    MatchSettings settings = pick_settings(players);
    Match match(settings);
    files_.write_game(game_row(timestamp(start), settings));
    std::int64_t time = start;
    while (!match.over()) {
      PlayedRound played = match.play_round(random_);
      time += round_seconds(played);
      files_.write_round(round_row(timestamp(time), settings.players[played.position].name, played));
      ++summary_.rounds;
    }
    --games_left_;
    ++summary_.games;
  }

  MatchSettings pick_settings(std::array<MatchPlayer, kMaxPlayers>& players) {
    static constexpr int kPlayerCountWeights[] = {4, 36, 24, 16, 7, 5, 3, 3, 2};  // 1 to 9 players
    static constexpr int kScores[] = {501, 301, 101, 170, 201, 701, 999, 0, -1};
    static constexpr int kScoreWeights[] = {50, 30, 3, 3, 3, 3, 1, 2, 4};  // 0: the least, -1: any
    MatchSettings settings;
    settings.double_out = random_.chance(0.6);
    int score = kScores[random_.weighted(kScoreWeights)];
    settings.initial_score = score == 0    ? min_initial_score(settings.double_out)
                             : score == -1 ? random_.between(2, 998)
                                           : score;
    int count = 1 + random_.weighted(kPlayerCountWeights);
    std::array<int, regulars.size()> weights;
    for (std::size_t i = 0; i < regulars.size(); ++i) weights[i] = regulars[i].weight;
    for (int position = 0; position < count; ++position) {
      int pick = random_.weighted(weights);
      weights[pick] = 0;  // a name plays once per game
      players[position] = regulars[pick].player;
    }
    settings.players = std::span<const MatchPlayer>(players.data(), count);
    // Some games are given up, a few before every player has thrown.
    if (random_.chance(0.06)) {
      settings.round_limit = count > 1 && random_.chance(0.3) ? random_.between(1, count - 1)
                                                               : random_.between(count, 12 * count);
    }
    return settings;
  }

  // From the end of the round before to the moment this one is entered: the
  // walk to the line, the darts, and a moment more for a bust or a finish.
  int round_seconds(const PlayedRound& played) {
    int seconds = 4 + 7 * played.darts + static_cast<int>(std::abs(random_.normal(0, 4)));
    if (played.outcome.score.bust || played.outcome.place >= 0) seconds += 5;
    return seconds;
  }

  std::string timestamp(std::int64_t time) {
    std::optional<std::string> text = format_timestamp(calendar_, time);
    if (!text) throw std::runtime_error("the games run past the supported range of dates");
    if (summary_.first_time.empty()) summary_.first_time = *text;
    summary_.last_time = *text;
    clock_ = time;
    return *text;
  }

  Random random_;
  Random schedule_;
  Calendar& calendar_;
  BatchFiles& files_;
  int games_left_;
  std::optional<std::int64_t> clock_;
  BatchSummary summary_;
};

// The calendar time of a local clock time on local day `day`, the zone
// deciding between daylight-saving and standard time.
std::int64_t local_moment(Calendar& calendar, std::int64_t day, int second_of_day) {
  LocalDateTime fields = civil_from_seconds(day * kDay + second_of_day);
  fields.is_dst = -1;
  std::optional<std::int64_t> time = calendar.make_time(fields);
  if (!time) throw std::runtime_error("the games run past the supported range of dates");
  return *time;
}

}  // namespace

std::optional<BatchOptions> parse_batch_options(std::span<char* const> arguments, std::string& error) {
  BatchOptions options;
  bool have_games = false, have_seed = false, have_start = false;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    std::string_view option = arguments[i];
    if (i + 1 == arguments.size()) {
      error = "missing value after " + std::string(option);
      return std::nullopt;
    }
    std::string_view value = arguments[i + 1];
    if (option == "--games") {
      std::optional<int> games = parse_decimal(value, 8);
      if (!games || *games < 1) {
        error = "--games takes a number from 1 to 99999999";
        return std::nullopt;
      }
      options.games = *games;
      have_games = true;
    } else if (option == "--seed") {
      std::optional<std::uint64_t> seed = parse_seed(value);
      if (!seed) {
        error = "--seed takes a number of up to 19 digits";
        return std::nullopt;
      }
      options.seed = *seed;
      have_seed = true;
    } else if (option == "--out") {
      options.out = value;
    } else if (option == "--start" || option == "--end") {
      std::optional<std::int64_t> day = parse_date(value);
      if (!day) {
        error = std::string(option) + " takes a date YYYY-MM-DD between 1971 and 2900";
        return std::nullopt;
      }
      if (option == "--start") {
        options.start_day = *day;
        have_start = true;
      } else {
        options.end_day = *day;
      }
    } else {
      error = "unknown option " + std::string(option);
      return std::nullopt;
    }
  }
  if (!have_games || !have_seed || options.out.empty()) {
    error = "--games, --seed and --out are required";
    return std::nullopt;
  }
  if (!have_start) options.start_day = *parse_date("2023-01-02");
  if (options.end_day && *options.end_day <= options.start_day) {
    error = "--end must come after --start";
    return std::nullopt;
  }
  return options;
}

BatchSummary run_batch(const BatchOptions& options) {
  Calendar calendar(process_env());
  BatchFiles files(options.out);
  History history(options, calendar, files);
  Random& random = history.schedule();

  const std::int64_t end_day = options.end_day.value_or(
      options.start_day + static_cast<std::int64_t>(std::ceil(options.games * 1.75)));
  // Busier boards play longer sessions rather than more of them.
  const double games_per_day = static_cast<double>(options.games) / static_cast<double>(end_day - options.start_day);
  const int session_games = std::clamp(static_cast<int>(std::lround(games_per_day)), 3, 12);

  double planned_day = static_cast<double>(options.start_day);
  while (!history.done()) {
    std::int64_t day = static_cast<std::int64_t>(planned_day);
    std::int64_t start = local_moment(calendar, day, 17 * 3600 + random.between(0, 270) * 60);
    if (history.clock()) {
      start = std::max(start, *history.clock() + kHour);
      // A change of the clock before the next evening: play through it.
      std::optional<std::int64_t> change = next_clock_change(calendar, *history.clock(), start);
      if (change && *change - *history.clock() > 3 * kHour) {
        history.play_session(std::max(*change - 90 * 60, *history.clock() + kHour), 1, *change + kHour);
        continue;
      }
    }
    history.play_session(start, random.between(1, 2 * session_games - 1));
    // Spread what is left evenly over the days that are left.
    double sessions_left = std::ceil(static_cast<double>(history.games_left()) / session_games);
    double days_left = std::max(1.0, static_cast<double>(end_day) - planned_day);
    planned_day += std::max(0.0, days_left / std::max(1.0, sessions_left) * (0.5 + random.unit()));
  }
  files.finish();
  return history.summary();
}

}  // namespace oche::sim
