// Batch histories: they load, they hold what the pages must cope with, and
// the same seed gives the same files.
#include "platform/env.h"
#include "batch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <variant>

#include "records/game_store.h"
#include "support/memory_env.h"
#include "support/failure_text.h"
#include "support/launch.h"
#include "records/zone.h"

namespace oche::sim {
namespace {

namespace fs = std::filesystem;

// What a loaded history holds, counted in the process that loaded it.
struct Features {
  int games = 0;
  int player_counts[kMaxPlayers + 1] = {};  // games by number of players
  int double_out_games = 0;
  int busts = 0;
  int places[kMaxPlayers] = {};  // finishes by place
  int unfinished_games = 0;
  int players_without_rounds = 0;
  int clock_changes_played_through[2] = {};  // back, forward: rounds less than an hour apart across the change
  int repeated_hour_rounds[2] = {};          // in the hour the clock repeats: the first pass, the second
  std::int64_t shortest_round = 1 << 30, longest_round = 0;  // seconds after the round before
  int days_with_games = 0;
  int names_with[5] = {};  // names holding a space, a comma, a double quote, an ampersand, a less-than sign
  int scores_seen = 0;
};

// The clock shows the same time an hour apart only in the hour it repeats.
bool same_clock(Calendar& calendar, std::int64_t a, std::int64_t b) {
  LocalDateTime x = *calendar.local_time(a), y = *calendar.local_time(b);
  x.is_dst = y.is_dst = 0;
  return x == y;
}

void count_clock_change(Calendar& calendar, std::int64_t previous, std::int64_t time, Features& f) {
  int was = calendar.local_time(previous)->is_dst, is = calendar.local_time(time)->is_dst;
  if (was != is && time - previous < 3600) ++f.clock_changes_played_through[is];
  if (same_clock(calendar, time, time + 3600)) ++f.repeated_hour_rounds[0];
  if (same_clock(calendar, time, time - 3600)) ++f.repeated_hour_rounds[1];
}

Features count_features(const GameStore& store, Calendar& calendar) {
  Features f;
  std::set<int> scores;
  std::set<std::string_view> names;
  std::set<std::int64_t> days;
  std::int64_t previous_round = 0;
  for (const Game& game : store.games) {
    ++f.games;
    ++f.player_counts[game.players.size()];
    f.double_out_games += game.double_out;
    scores.insert(game.initial_score);
    days.insert(game.start_time / 86400);
    bool complete = false;
    std::int64_t last = game.start_time;
    replay_game(game, [&](int, const Round& round, const GameReplay::Outcome& outcome) {
      f.busts += outcome.score.bust;
      if (outcome.place >= 0) ++f.places[outcome.place];
      complete = outcome.place == static_cast<int>(game.players.size()) - 1;
      f.shortest_round = std::min(f.shortest_round, round.time() - last);
      f.longest_round = std::max(f.longest_round, round.time() - last);
      count_clock_change(calendar, previous_round, round.time(), f);
      last = previous_round = round.time();
    });
    f.unfinished_games += !complete;
    for (const Player& player : game.players) {
      f.players_without_rounds += player.rounds.empty();
      names.insert(player.name);
    }
  }
  for (std::string_view name : names) {
    for (int i = 0; i < 5; ++i) f.names_with[i] += name.find(" ,\"&<"[i]) != std::string_view::npos;
  }
  f.scores_seen = static_cast<int>(scores.size());
  f.days_with_games = static_cast<int>(days.size());
  return f;
}

std::string read_file(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Loads the files of `directory` in zone `tz`: the features, or the
// failure's text.
std::variant<Features, std::string> load_features(const fs::path& directory, const char* tz) {
  testing::ScopedZone zone(tz);
  testing::MemoryEnv env;
  env.add_file("Games.csv", read_file(directory / "Games.csv"));
  env.add_file("Rounds.csv", read_file(directory / "Rounds.csv"));
  Calendar calendar(env);
  LoadResult loaded = load_game_store(env, calendar);
  if (!loaded) return "load failed: " + std::string(loaded.fault().message);
  return count_features(loaded.take_store(), calendar);
}

std::optional<BatchOptions> parse(std::vector<std::string> texts, std::string& error) {
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());
  return parse_batch_options(arguments, error);
}

// Two years of `games` games.
BatchOptions options(const fs::path& out, int games, std::uint64_t seed) {
  std::string error;
  std::optional<BatchOptions> parsed = parse({"--games", std::to_string(games), "--seed", std::to_string(seed), "--out",
                                              out.string(), "--start", "2023-01-02", "--end", "2025-01-01"},
                                             error);
  EXPECT_TRUE(parsed) << error;
  return parsed.value_or(BatchOptions{});
}

TEST(Batch, HistoriesLoadAndHoldWhatThePagesMustShow) {
  for (const char* tz : {"Europe/Berlin", "America/New_York"}) {
    testing::TemporaryDirectory directory;
    {
      testing::ScopedZone zone(tz);
      BatchSummary summary = run_batch(options(directory.path(), 400, 11));
      EXPECT_EQ(summary.games, 400);
    }
    auto loaded = load_features(directory.path(), tz);
    ASSERT_TRUE(std::holds_alternative<Features>(loaded)) << tz << ": " << std::get<std::string>(loaded);
    const Features& f = std::get<Features>(loaded);
    SCOPED_TRACE(tz);
    EXPECT_EQ(f.games, 400);
    for (int players = 1; players <= kMaxPlayers; ++players) EXPECT_GT(f.player_counts[players], 0) << players;
    EXPECT_GT(f.player_counts[2] + f.player_counts[3] + f.player_counts[4], 400 / 2);
    EXPECT_GT(f.double_out_games, 100);
    EXPECT_LT(f.double_out_games, 300);
    EXPECT_GE(f.scores_seen, 5);
    EXPECT_GT(f.busts, 0);
    for (int place = 0; place < kMaxPlayers; ++place) EXPECT_GT(f.places[place], 0) << placements[place];
    EXPECT_GT(f.unfinished_games, 0);
    EXPECT_GT(f.players_without_rounds, 0);
    // Play goes on through both changes of the clock in each of the two
    // years, through both passes of the repeated hour.
    EXPECT_EQ(f.clock_changes_played_through[0], 2);
    EXPECT_EQ(f.clock_changes_played_through[1], 2);
    EXPECT_GT(f.repeated_hour_rounds[0], 0);
    EXPECT_GT(f.repeated_hour_rounds[1], 0);
    // Tens of seconds a round; games on many days of the two years.
    EXPECT_GE(f.shortest_round, 5);
    EXPECT_LE(f.longest_round, 120);
    EXPECT_GT(f.days_with_games, 80);
    for (int kind = 0; kind < 5; ++kind) EXPECT_GT(f.names_with[kind], 0) << " ,\"&<"[kind];
  }
}

TEST(Batch, TheSameSeedGivesTheSameFiles) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::TemporaryDirectory first, second, other;
  run_batch(options(first.path(), 50, 3));
  run_batch(options(second.path(), 50, 3));
  run_batch(options(other.path(), 50, 4));
  for (const char* name : {"Games.csv", "Rounds.csv"}) {
    EXPECT_EQ(read_file(first.path() / name), read_file(second.path() / name)) << name;
    EXPECT_NE(read_file(first.path() / name), read_file(other.path() / name)) << name;
  }
}

TEST(Batch, NeverOverwritesRecordedGames) {
  testing::ScopedZone zone("Europe/Berlin");
  testing::TemporaryDirectory directory;
  std::ofstream(directory.path() / "Rounds.csv") << "recorded\n";
  EXPECT_THROW(run_batch(options(directory.path(), 5, 1)), std::runtime_error);
  EXPECT_EQ(read_file(directory.path() / "Rounds.csv"), "recorded\n");
  EXPECT_FALSE(fs::exists(directory.path() / "Games.csv"));
}

TEST(Batch, ReadsItsOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool valid;
  };
  const Case cases[] = {
      {{"--games", "5", "--seed", "1", "--out", "d"}, true},
      {{"--games", "5", "--seed", "18446744073", "--out", "d", "--start", "2024-02-29", "--end", "2024-03-01"}, true},
      {{"--games", "5", "--seed", "1"}, false},
      {{"--games", "0", "--seed", "1", "--out", "d"}, false},
      {{"--games", "5", "--seed", "-1", "--out", "d"}, false},
      {{"--games", "5", "--seed", "1", "--out", "d", "--start", "2023-02-29"}, false},
      {{"--games", "5", "--seed", "1", "--out", "d", "--start", "2024-03-01", "--end", "2024-03-01"}, false},
      {{"--games", "5", "--seed", "1", "--out", "d", "--colour"}, false},
      {{"--games", "5", "--seed", "1", "--out"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(parse(c.arguments, error).has_value(), c.valid) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(error.empty(), c.valid) << error;
  }
}

}  // namespace
}  // namespace oche::sim
