#include "records/game_store.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "records/games_file.h"
#include "records/rounds_file.h"

namespace oche {
namespace {

DataFault file_fault(const char* message, std::string_view file) { return {message, file, 0, 0}; }

// Builds the store while the rounds file is read: takes each new game from
// the games file and files each round under its game and player.
class StoreBuilder final : public GameSource {
 public:
  StoreBuilder(GamesReader& games, GameStore& store, LoadObserver* observer)
      : games_(games), store_(store), observer_(observer) {
    rounds_.keep_play_order = observer != nullptr;
  }

  const GameRow* next_game() override {
    std::optional<GameRow> row = games_.read_game();
    if (!row) return nullptr;
    finish_game();
    game_ = *row;
    for (int i = 0; i < game_.player_count; ++i) game_.names[i] = keep_name(game_.names[i]);
    return &game_;
  }

  const std::optional<DataFault>& fault() const override { return games_.fault(); }

  // Where the rounds reader puts the rounds of the game being built.
  GameRounds& rounds() { return rounds_; }

  // Files the game being built, each player's rounds one after another.
  void finish_game() {
    if (game_.player_count == 0) return;
    std::size_t total = 0;
    for (int position = 0; position < game_.player_count; ++position) total += rounds_.by_player[position].size();
    std::span<Round> rounds = store_.arena.allocate<Round>(total);
    std::array<Player, kMaxPlayers> players;
    for (int position = 0; position < game_.player_count; ++position) {
      const std::vector<Round>& own = rounds_.by_player[position];
      std::copy(own.begin(), own.end(), rounds.begin());
      players[position] = {game_.names[position], rounds.first(own.size())};
      rounds = rounds.subspan(own.size());
    }
    store_.games.push_back({game_.start_time, game_.initial_score, game_.double_out,
                            store_.arena.copy(std::span<const Player>(players.data(), game_.player_count))});
    if (observer_ != nullptr) observer_->game_loaded(store_.games.back(), rounds_.in_play_order);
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
  LoadObserver* observer_;
  GameRow game_;  // the game being built; no players before the first
  GameRounds rounds_;  // the game's rounds
  std::unordered_set<std::string_view> names_;
};

// Reads both open files into the store; the first fault, or nothing.
std::optional<DataFault> read_records(InputFile& rounds_file, InputFile& games_file, Calendar& calendar,
                                      GameStore& store, LoadObserver* observer) {
  GamesReader games(games_file, calendar);
  StoreBuilder builder(games, store, observer);
  RoundsReader rounds(rounds_file, calendar, builder, builder.rounds());
  if (!rounds.read_all()) return rounds.fault();
  builder.finish_game();
  if (std::optional<GameRow> extra = games.read_game())
    return DataFault{"No round exists for game in CSV files", kGamesFileName, extra->line, 0};
  return games.fault();
}

}  // namespace

LoadResult load_game_store(Env& env, Calendar& calendar, LoadObserver* observer) {
  // Binary files: the reader drops CR before LF itself, the same everywhere.
  std::unique_ptr<InputFile> rounds_file = env.open_file(kRoundsFileName);
  if (!rounds_file) return file_fault("Failed to open file", kRoundsFileName);
  std::unique_ptr<InputFile> games_file = env.open_file(kGamesFileName);
  if (!games_file) return file_fault("Failed to open file", kGamesFileName);
  // The darts application appends under an exclusive lock on the games file;
  // this keeps its half-done appends out of what is read. Closing the file
  // releases it; on a fault the files are closed as they are dropped.
  if (!games_file->lock(LockKind::kShared)) return file_fault("Failed to lock file", kGamesFileName);
  GameStore store;
  if (std::optional<DataFault> fault = read_records(*rounds_file, *games_file, calendar, store, observer)) return *fault;
  const bool rounds_closed = rounds_file->close();
  const bool games_closed = games_file->close();
  if (!rounds_closed) return file_fault("Failed to close file", kRoundsFileName);
  if (!games_closed) return file_fault("Failed to close file", kGamesFileName);
  return store;
}

void release_game_store(GameStore& store) {
  store.games.clear();
  store.games.shrink_to_fit();
}

}  // namespace oche
