// All recorded games, loaded from "Games.csv" and "Rounds.csv" in the working
// directory of an Env, every round replayed and checked by the rules.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "platform/env.h"
#include "records/arena.h"
#include "records/calendar.h"
#include "records/csv_reader.h"
#include "records/data_fault.h"
#include "records/game.h"

namespace oche {

struct GameStore {
  std::vector<Game> games;  // in games-file order, which is oldest first
  Arena arena;              // the players, rounds and names the games refer to
};

// What a load gives: the store, or the first fault of the files. Owns the
// store; a caller takes it out with take_store() or reads it in place. Made
// implicitly from either, so that the loader returns whichever it has.
class LoadResult {
 public:
  LoadResult(GameStore store) : value_(std::move(store)) {}
  LoadResult(DataFault fault) : value_(fault) {}

  // True when the files loaded.
  explicit operator bool() const { return std::holds_alternative<GameStore>(value_); }

  // The fault; only when the load failed.
  const DataFault& fault() const { return std::get<DataFault>(value_); }

  // The store; only when the files loaded.
  GameStore& store() { return std::get<GameStore>(value_); }
  const GameStore& store() const { return std::get<GameStore>(value_); }
  GameStore take_store() { return std::move(store()); }

 private:
  std::variant<GameStore, DataFault> value_;
};

// Told of each game as soon as loading has replayed all its rounds, for a
// page that needs what the replay found (busts, places, the order of play)
// and gathers it in the same pass instead of replaying the store again.
class LoadObserver {
 public:
  // `game` as the store keeps it; `rounds` are its rounds in the order
  // played, valid only during the call. Games come in store order. A load
  // that fails later has told of the games before the fault.
  virtual void game_loaded(const Game& game, std::span<const ReplayedRound> rounds) = 0;

  // An observer of its own for a later part of the games, which a second
  // thread loads at the same time; the loading gives it back to join(), or
  // drops it. Nothing when the games must come to this observer one by one
  // in store order (the default): then the loading takes no second thread.
  virtual std::unique_ptr<LoadObserver> split() { return nullptr; }

  // Takes in what `later`, made by split(), was told, as if it had been told
  // here after the games so far.
  virtual void join(LoadObserver& later) { (void)later; }

  virtual ~LoadObserver() = default;
};

// How a load goes about its work. The defaults are the program's; the tests
// vary them.
struct LoadOptions {
  std::size_t block_bytes = CsvReader::kBlockBytes;
  // A rounds file of at least this many bytes is read in two parts at once,
  // on two threads, when the platform can read it at offsets and the
  // observer, if any, can be split. The result is the same either way.
  std::uint64_t parallel_bytes = std::uint64_t{4} << 20;
  // Set, when given, to whether the file was read in two parts in the end
  // (rather than in one after a second thread's guess proved wrong).
  bool* read_in_two_parts = nullptr;
};

// Loads "Rounds.csv" and "Games.csv" of `env` into one store: the rounds file
// drives, each round with index 0 takes the next game of the games file, and
// both must run out together. The games file is read under a shared lock.
// On a fault the result holds the first fault in rounds-file order: a faulty
// games row is met when a round first needs its game, or at the final check
// for a game without rounds. Two empty files give an empty store. Both files
// are closed again whatever the outcome. Only running out of memory throws
// (std::bad_alloc). `calendar` must use `env`'s local time. `observer`, if
// any, is told of each game as it is loaded.
LoadResult load_game_store(Env& env, Calendar& calendar, LoadObserver* observer = nullptr,
                           const LoadOptions& options = {});

// Ends a page's use of the games. Player names taken from the store stay
// valid while the store object lives.
void release_game_store(GameStore& store);

}  // namespace oche
