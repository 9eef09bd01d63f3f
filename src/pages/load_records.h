// The game records as the data pages need them: loaded from the process's
// working directory before any output, or the request ends.
#pragma once

#include "records/calendar.h"
#include "records/game_store.h"

namespace oche {

// Loads the store through the process's Env. A fault of the files ends the
// request with a 500 whose detail is the fault's message. `calendar` must
// use the process's Env.
GameStore load_game_store_or_fail(Calendar& calendar);

}  // namespace oche
