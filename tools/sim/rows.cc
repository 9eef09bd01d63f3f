/*
 * Builds CSV rows for the games and rounds files. append_field quotes a field only when it must,
 * and game_row and round_row join their fields in column order, ending each row with a line feed.
 */
#include "rows.h"

#include "records/sections.h"

namespace oche::sim {

void append_field(std::string& row, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (char c : field) {
    // A quote is written twice inside the surrounding quotes, so a"b becomes "a""b".
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

std::string game_row(std::string_view timestamp, const MatchSettings& settings) {
  std::string row(timestamp);
  row += ',' + std::to_string(settings.initial_score);
  row += settings.double_out ? ",Double Out" : ",Single Out";
  for (std::size_t position = 0; position < kMaxPlayers; ++position) {
    row += ',';
    if (position < settings.players.size()) append_field(row, settings.players[position].name);
  }
  row += '\n';
  return row;
}

std::string round_row(std::string_view timestamp, std::string_view player, const PlayedRound& played) {
  std::string row(timestamp);
  row += ',' + std::to_string(played.index) + ',';
  append_field(row, player);
  int total = 0;
  for (int dart = 0; dart < 3; ++dart) {
    // A comma goes before each of the three dart fields, so a round with one scoring dart still
    // writes three fields, two of them empty.
    row += ',';
    if (dart < played.round.section_count) {
      row += played.round.section(dart).name;
      total += played.round.section(dart).score;
    }
  }
  row += ',' + std::to_string(total) + ',' + std::to_string(played.before) + ',' + after_state(played) + '\n';
  return row;
}

}  // namespace oche::sim
