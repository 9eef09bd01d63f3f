#include "records/game_store.h"

#include <cstdio>
#include <string>
#include <unordered_set>

#include "cgi/failure.h"
#include "platform/file_lock.h"
#include "records/games_file.h"
#include "records/rounds_file.h"

namespace oche {
namespace {

std::FILE* open_data_file(const char* name) {
  // Binary mode: the reader drops CR before LF itself, the same everywhere.
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) fail_internal("Failed to open file");
  return file;
}

// Builds the store while the rounds file is read: takes each new game from
// the games file and files each round under its game and player.
class StoreBuilder final : public GameSource {
 public:
  StoreBuilder(GamesReader& games, GameStore& store) : games_(games), store_(store) {}

  const GameRow& next_game() override {
    std::optional<GameRow> row = games_.read_game();
    if (!row) fail_internal("No game exists for round in CSV files");
    finish_game();
    game_ = *row;
    for (int i = 0; i < game_.player_count; ++i) game_.names[i] = keep_name(game_.names[i]);
    return game_;
  }

  void add_round(const RoundRow& row) { rounds_.push_back(row); }

  // Files the game being built, its rounds grouped by player in play order.
  void finish_game() {
    if (game_.player_count == 0) return;
    std::array<std::size_t, kMaxPlayers> first{}, count{};
    for (const RoundRow& row : rounds_) ++count[row.position];
    for (int position = 1; position < game_.player_count; ++position)
      first[position] = first[position - 1] + count[position - 1];
    std::span<Round> rounds = store_.arena.allocate<Round>(rounds_.size());
    std::array<std::size_t, kMaxPlayers> next = first;
    for (const RoundRow& row : rounds_) rounds[next[row.position]++] = row.round;
    std::array<Player, kMaxPlayers> players;
    for (int position = 0; position < game_.player_count; ++position) {
      players[position] = {game_.names[position], rounds.subspan(first[position], count[position])};
    }
    store_.games.push_back({game_.start_time, game_.initial_score, game_.double_out,
                            store_.arena.copy(std::span<const Player>(players.data(), game_.player_count))});
    rounds_.clear();
  }

 private:
  // One copy of each distinct name for the whole store.
  std::string_view keep_name(std::string_view name) {
    auto found = names_.find(name);
    if (found != names_.end()) return *found;
    return *names_.insert(store_.arena.copy(name)).first;
  }

  GamesReader& games_;
  GameStore& store_;
  GameRow game_;  // the game being built; no players before the first
  std::vector<RoundRow> rounds_;  // the game's rounds in play order
  std::unordered_set<std::string_view> names_;
};

}  // namespace

GameStore load_game_store(Calendar& calendar) {
  std::FILE* rounds_file = open_data_file("Rounds.csv");
  std::FILE* games_file = open_data_file("Games.csv");
  // The darts application appends under an exclusive lock on the games file;
  // this keeps its half-done appends out of what is read. Closing the file
  // releases it.
  if (!lock_file(games_file, LockKind::kShared)) fail_internal("Failed to lock file");
  GameStore store;
  GamesReader games(games_file, calendar);
  StoreBuilder builder(games, store);
  RoundsReader rounds(rounds_file, calendar, builder);
  while (std::optional<RoundRow> row = rounds.read_round()) builder.add_round(*row);
  builder.finish_game();
  if (games.read_game()) fail_internal("No round exists for game in CSV files");
  bool rounds_closed = std::fclose(rounds_file) == 0;
  bool games_closed = std::fclose(games_file) == 0;
  if (!rounds_closed || !games_closed) fail_internal("Failed to close file");
  return store;
}

void release_game_store(GameStore& store) {
  store.games.clear();
  store.games.shrink_to_fit();
}

}  // namespace oche
