// The game records as the data pages need them: loaded before any output, or
// the request ends.
#pragma once

#include "records/calendar.h"
#include "records/game_store.h"

namespace oche {

class Env;

// Loads "Games.csv" and "Rounds.csv" of the working directory through `env`,
// telling `observer`, if any, of each game loaded. A fault of the files ends
// the request with a 500 whose detail is the fault's message.
GameStore load_records(Env& env, Calendar& calendar, LoadObserver* observer = nullptr);

}  // namespace oche
