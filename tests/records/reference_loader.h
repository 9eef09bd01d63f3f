// Loading "Games.csv" and "Rounds.csv" for the tests, written as plainly as
// the rules read and apart from the program's loader: the reference CSV
// reader, numbers and times read with the C library's sscanf and the Env's
// make_time, the rounds replayed dart by dart. It is slow and obviously
// right, so the program's loader, with all its shortcuts, is checked
// against it: the same store for files that load, the same first fault
// (message, file, line and field) for files that do not.
#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"
#include "records/game_store.h"

namespace oche::testing {

// The files' contents loaded by the reference, described as describe_store()
// describes a store, or the first fault as describe_fault() describes it.
// `env` converts local times.
std::string reference_load(std::string_view games, std::string_view rounds, Env& env);

// One line per game: start time, initial score, mode, then each player with
// the time and sections of each round.
std::string describe_store(const GameStore& store);

// "Rounds.csv:3:9 <message>": file, line, field and message.
std::string describe_fault(const DataFault& fault);

}  // namespace oche::testing
