// oche-check: loads the game records of a directory the way the data pages
// load them and says in one line whether they load: the first fault with its
// place, or what the files hold.
#pragma once

#include <string>

#include "platform/env.h"
#include "records/calendar.h"
#include "records/data_fault.h"
#include "records/game_store.h"

namespace oche::check {

struct CheckReport {
  int exit_status = 0;  // 0 when the files load, 1 on a fault
  std::string line;     // what to print, without the line break
};

// Loads "Games.csv" and "Rounds.csv" of `env` with `calendar` (which must
// use `env`) and reports the fault (format_fault) or the contents
// (summarize).
CheckReport check_records(Env& env, Calendar& calendar);

// "Rounds.csv:500: Invalid timestamp in round from CSV file", or, for a fault
// that is not about a row, "Rounds.csv: Failed to open file".
std::string format_fault(const DataFault& fault);

// "1200 games, 61532 rounds, 14 players, Jan 05 2024 - Dec 11 2026": the
// distinct player names, and the local dates of the first game's start and
// of the last round. No dates for an empty store.
std::string summarize(const GameStore& store, Calendar& calendar);

}  // namespace oche::check
