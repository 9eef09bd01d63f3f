#include "records/game_store.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    ++games_taken_;
    return &game_;
  }

  const std::optional<DataFault>& fault() const override { return games_.fault(); }

  // Where the rounds reader puts the rounds of the game being built.
  GameRounds& rounds() { return rounds_; }

  // How many games were taken from the games file.
  std::size_t games_taken() const { return games_taken_; }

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
    game_.player_count = 0;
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
  std::size_t games_taken_ = 0;
};

// After the rounds file has been read to `outcome`: the last game filed, and
// the games file checked for a game left over. The first fault, or nothing.
std::optional<DataFault> finish_reading(RoundsReader::Outcome outcome, const RoundsReader& rounds,
                                        StoreBuilder& builder, GamesReader& games) {
  if (outcome == RoundsReader::Outcome::kFault) return rounds.fault();
  builder.finish_game();
  if (std::optional<GameRow> extra = games.read_game())
    return DataFault{"No round exists for game in CSV files", kGamesFileName, extra->line, 0};
  return games.fault();
}

// Where the later part of the rounds file may start: the start of a line
// that reads as a round with index 0 (a written time, then ",0,"), found
// near the middle, and that round's time. A guess that the reading of the
// first part confirms or not.
struct Seam {
  std::uint64_t offset = 0;
  std::int64_t time = 0;
};

std::optional<Seam> find_seam(InputFile& file, std::uint64_t size, Calendar& calendar) {
  constexpr std::size_t kWindow = 256 << 10;
  const std::uint64_t from = size / 2;
  std::vector<char> window(kWindow);
  std::optional<std::size_t> count = file.read_at(from, window);
  if (!count) return std::nullopt;
  const std::string_view text(window.data(), *count);
  TimestampReader timestamps(calendar);
  for (std::size_t line = text.find('\n'); line != std::string_view::npos; line = text.find('\n', line)) {
    ++line;
    for (std::size_t size : {std::size_t{24}, std::size_t{28}}) {
      if (line + size + 3 > text.size() || text.substr(line + size, 3) != ",0,") continue;
      const std::string_view time_text = text.substr(line, size);
      if (time_text.find_first_of(std::string_view("\"\n\0", 3)) != std::string_view::npos) continue;
      if (std::optional<std::int64_t> time = timestamps.read(time_text)) return Seam{from + line, *time};
    }
  }
  return std::nullopt;
}

// Where the games file most likely holds the game that a round with index 0
// at `time` starts: the last row that starts no later, found by reading the
// rows' times line by line. A guess as well.
struct GamesPosition {
  CsvReader::Start start;                       // of that row
  std::size_t games_before = 0;                 // rows before it
  std::optional<std::int64_t> previous_start;  // the start time of the row before it
};

std::optional<GamesPosition> find_game_at(InputFile& file, Calendar& calendar, std::int64_t time) {
  constexpr std::size_t kBlock = 256 << 10;
  std::vector<char> block(kBlock);
  TimestampReader timestamps(calendar);
  std::optional<GamesPosition> found;
  GamesPosition row;  // the row being looked at
  std::optional<std::int64_t> start_before;
  for (std::uint64_t offset = 0;;) {
    std::optional<std::size_t> count = file.read_at(offset, block);
    if (!count) return std::nullopt;
    const std::string_view text(block.data(), *count);
    std::size_t line = 0;
    for (std::size_t end; (end = text.find('\n', line)) != std::string_view::npos; line = end + 1) {
      const std::size_t comma = text.find(',', line);
      const std::string_view time_text = text.substr(line, comma < end ? comma - line : 0);
      if ((time_text.size() != 24 && time_text.size() != 28) || time_text.find('"') != std::string_view::npos)
        return found;
      const std::optional<std::int64_t> start = timestamps.read(time_text);
      if (!start || *start > time) return found;
      row.start.offset = offset + line;
      row.previous_start = start_before;
      found = row;
      start_before = start;
      ++row.games_before;
      ++row.start.line;
    }
    if (*count < kBlock) return found;
    if (line == 0) return std::nullopt;  // a line longer than the block
    offset += line;
  }
}

// The rounds file from the seam on, read on a thread of its own into a store
// of its own, as if it were a file of its own whose first game is the one
// find_game_at() guesses. Whether its outcome is the file's is decided once
// the first part has been read.
struct LaterPart {
  LaterPart(Env& env, InputFile& rounds_file, InputFile& games_file, const Seam& seam,
            std::unique_ptr<LoadObserver> observer, std::size_t block_bytes)
      : env(env), rounds_file(rounds_file), games_file(games_file), seam(seam), observer(std::move(observer)),
        block_bytes(block_bytes) {}

  void read() noexcept {
    try {
      Calendar calendar(env);
      games_at = find_game_at(games_file, calendar, seam.time);
      if (!games_at) return;
      GamesReader games(games_file, calendar, games_at->start, games_at->previous_start);
      StoreBuilder builder(games, store, observer.get());
      RoundsReader rounds(rounds_file, calendar, builder, builder.rounds(), CsvReader::Start{seam.offset, 1, 0},
                          block_bytes);
      outcome = rounds.read_all();
      fault = finish_reading(outcome, rounds, builder, games);
      first_time = rounds.first_time();
      first_game_start = rounds.first_game_start();
    } catch (...) {
      error = std::current_exception();
    }
  }

  Env& env;
  InputFile& rounds_file;
  InputFile& games_file;
  Seam seam;
  std::unique_ptr<LoadObserver> observer;
  std::size_t block_bytes;

  std::optional<GamesPosition> games_at;
  GameStore store;
  RoundsReader::Outcome outcome = RoundsReader::Outcome::kFault;
  std::optional<DataFault> fault;
  std::optional<std::int64_t> first_time, first_game_start;
  std::exception_ptr error;
};

// Whether the later part was read as the whole file would have read it: the
// first part ended right at the seam, where the later part started a game;
// the first part took exactly the games before the one the later part
// started with; and the times across the seam are in order, so that the
// checks that look back over it pass.
bool later_part_fits(const LaterPart& later, const RoundsReader& rounds, const StoreBuilder& builder,
                     const GamesReader& games) {
  if (!later.games_at || !later.first_game_start) return false;
  const GamesPosition& at = *later.games_at;
  if (builder.games_taken() != at.games_before || games.next_line() != at.start.line ||
      games.last_start_time() != at.previous_start)
    return false;
  const std::optional<std::int64_t> last = rounds.last_time();
  return !last || (*later.first_time >= *last && *later.first_game_start >= *last);
}

// Reads the rounds file in two parts at once. Nothing when it took place;
// the first fault when there is one.
std::optional<DataFault> read_in_parts(Env& env, InputFile& rounds_file, InputFile& games_file, const Seam& seam,
                                       Calendar& calendar, GameStore& store, LoadObserver* observer,
                                       std::unique_ptr<LoadObserver> later_observer, const LoadOptions& options) {
  // Both files are read at offsets only, as two threads read them at once.
  GamesReader games(games_file, calendar, CsvReader::Start{}, std::nullopt);
  StoreBuilder builder(games, store, observer);
  RoundsReader rounds(rounds_file, calendar, builder, builder.rounds(), CsvReader::Start{0, 1, seam.offset},
                      options.block_bytes);
  LaterPart later(env, rounds_file, games_file, seam, std::move(later_observer), options.block_bytes);
  std::thread thread([&later] { later.read(); });
  RoundsReader::Outcome outcome;
  try {
    outcome = rounds.read_all(seam.offset);
  } catch (...) {
    thread.join();
    throw;
  }
  thread.join();
  if (later.error) std::rethrow_exception(later.error);

  if (outcome == RoundsReader::Outcome::kStopped && later_part_fits(later, rounds, builder, games)) {
    if (later.fault) {
      if (options.read_in_two_parts != nullptr) *options.read_in_two_parts = true;
      DataFault fault = *later.fault;
      if (fault.file == kRoundsFileName && fault.line != 0) fault.line += rounds.next_line() - 1;
      return fault;
    }
    if (options.read_in_two_parts != nullptr) *options.read_in_two_parts = true;
    builder.finish_game();
    store.games.insert(store.games.end(), later.store.games.begin(), later.store.games.end());
    store.arena.absorb(std::move(later.store.arena));
    if (observer != nullptr) observer->join(*later.observer);
    return std::nullopt;
  }
  // The guess did not hold: the first part's reading goes on over the rest.
  if (outcome == RoundsReader::Outcome::kStopped) outcome = rounds.read_all();
  return finish_reading(outcome, rounds, builder, games);
}

// Reads both open files into the store; the first fault, or nothing.
std::optional<DataFault> read_records(Env& env, InputFile& rounds_file, InputFile& games_file, Calendar& calendar,
                                      GameStore& store, LoadObserver* observer, const LoadOptions& options) {
  if (std::optional<std::uint64_t> size = rounds_file.size(); size && *size >= options.parallel_bytes && games_file.size()) {
    std::unique_ptr<LoadObserver> later_observer = observer != nullptr ? observer->split() : nullptr;
    if (observer == nullptr || later_observer != nullptr) {
      if (std::optional<Seam> seam = find_seam(rounds_file, *size, calendar))
        return read_in_parts(env, rounds_file, games_file, *seam, calendar, store, observer, std::move(later_observer),
                             options);
    }
  }
  GamesReader games(games_file, calendar);
  StoreBuilder builder(games, store, observer);
  RoundsReader rounds(rounds_file, calendar, builder, builder.rounds(), options.block_bytes);
  return finish_reading(rounds.read_all(), rounds, builder, games);
}

}  // namespace

LoadResult load_game_store(Env& env, Calendar& calendar, LoadObserver* observer, const LoadOptions& options) {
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
  if (std::optional<DataFault> fault =
          read_records(env, *rounds_file, *games_file, calendar, store, observer, options))
    return *fault;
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
