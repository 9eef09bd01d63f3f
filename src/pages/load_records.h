// The game records as the data pages load them: a fault in the files ends
// the request with its 500 page.
#pragma once

#include "records/calendar.h"
#include "records/game_store.h"

namespace oche {

class Env;

// Loads "Games.csv" and "Rounds.csv" of the working directory through `env`.
// A fault ends the request with 500 and the fault's message.
GameStore load_records(Env& env, Calendar& calendar);

}  // namespace oche
