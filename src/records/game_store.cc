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
  StoreBuilder(GamesReader& games, GameStore& store) : games_(games), store_(store) {}

  const GameRow* next_game() override {
    std::optional<GameRow> row = games_.read_game();
    if (!row) return nullptr;
    finish_game();
    game_ = *row;
    for (int i = 0; i < game_.player_count; ++i) game_.names[i] = keep_name(game_.names[i]);
    return &game_;
  }

  const std::optional<DataFault>& fault() const override { return games_.fault(); }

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

// Reads both open files into the store; the first fault, or nothing.
std::optional<DataFault> read_records(InputFile& rounds_file, InputFile& games_file, Calendar& calendar,
                                      GameStore& store) {
  GamesReader games(games_file, calendar);
  StoreBuilder builder(games, store);
  RoundsReader rounds(rounds_file, calendar, builder);
  while (std::optional<RoundRow> row = rounds.read_round()) builder.add_round(*row);
  if (rounds.fault()) return rounds.fault();
  builder.finish_game();
  if (std::optional<GameRow> extra = games.read_game())
    return DataFault{"No round exists for game in CSV files", kGamesFileName, extra->line, 0};
  return games.fault();
}

}  // namespace

LoadResult load_game_store(Env& env, Calendar& calendar) {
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
  if (std::optional<DataFault> fault = read_records(*rounds_file, *games_file, calendar, store)) return *fault;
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
