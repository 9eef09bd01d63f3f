// The rows of "Games.csv" and "Rounds.csv" as the darts application writes
// them, each ended by a line feed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "match.h"

namespace oche::sim {

// Appends `field` as one CSV field: in double quotes, with each double quote
// doubled, when it holds a comma, a double quote or a line break; as it is
// otherwise.
void append_field(std::string& row, std::string_view field);

// Start time, initial score, "Single Out" or "Double Out", and nine player
// fields, the names first and empty fields after them.
std::string game_row(std::string_view timestamp, const MatchSettings& settings);

// Time, round index, player, three dart fields (the fields hit, then empty
// ones), total, before-score and after-state.
std::string round_row(std::string_view timestamp, std::string_view player, const PlayedRound& played);

}  // namespace oche::sim
