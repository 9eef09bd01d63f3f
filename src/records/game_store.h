// All recorded games, loaded from "Games.csv" and "Rounds.csv" in the working
// directory, every round replayed and checked by the rules.
#pragma once

#include <vector>

#include "records/arena.h"
#include "records/calendar.h"
#include "records/game.h"

namespace oche {

struct GameStore {
  std::vector<Game> games;  // in games-file order, which is oldest first
  Arena arena;              // the players, rounds and names the games refer to
};

// Loads both files into one store: the rounds file drives, each round with
// index 0 takes the next game of the games file, and both must run out
// together. Any fault ends the request with a 500 naming the first fault in
// rounds-file order. Two empty files give an empty store.
GameStore load_game_store(Calendar& calendar);

// Ends a page's use of the games. Player names taken from the store stay
// valid while the store object lives.
void release_game_store(GameStore& store);

}  // namespace oche
