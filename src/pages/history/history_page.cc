/*
 * Writes the history page. handle_history_page loads the store and reads paging before any output,
 * so a bad parameter gets a 400. It then writes the content inside the document frame and the
 * navigation bar. The content is the paging form and, once a page is chosen, page_size games
 * newest first. Each game's table is written row by row from a GameTable holding one PlayerColumn
 * per player: every row consumes one round from each column's span and replays its remaining score
 * through score_round. Rows must therefore go in order, and players in turn order within a row, so
 * places follow finishing order.
 */
#include "pages/history/history_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "cgi/failure.h"
#include "cgi/response.h"
#include "pages/load_records.h"

namespace oche {
namespace {

// Every player group is three cells wide, one per dart.
constexpr int kDartColumns = 3;

// Size 0 and index -1 stand for a parameter that is absent.
struct Paging {
  int size = 0;
  int index = -1;
};

// Reads "size" and then, only with a size, "index": the page the query asks
// for, checked against the number of games.
Paging read_paging(const FormData& query, int game_count) {
  Paging paging;
  const std::optional<std::string_view> size_text = find_form_value(query, "size");
  if (!size_text) return paging;
  const std::optional<int> size = parse_decimal(*size_text, 8);
  if (!size || *size < 1) fail_bad_request("Invalid size for paging");
  // A size must lie between 1 and the game count; with no games, every given size fails here.
  if (*size > game_count) fail_bad_request("Size for paging out of range");
  paging.size = *size;

  const std::optional<std::string_view> index_text = find_form_value(query, "index");
  if (!index_text) return paging;
  const std::optional<int> index = parse_decimal(*index_text, 8);
  if (!index || *index < 0) fail_bad_request("Invalid index for paging");
  // The highest index still leaves room for a full page. Example: 10 games and size 3 allow index
  // 0 to 7, and index 7 shows games 3, 2 and 1.
  if (*index > game_count - paging.size) fail_bad_request("Index for paging out of range");
  paging.index = *index;
  return paging;
}

// The ctime text of `time` without its line break.
void write_time(ResponseWriter& out, Calendar& calendar, std::int64_t time) {
  // A ctime text is 24 characters, a newline and a NUL.
  char text[26];
  if (!calendar.ctime_text(time, text)) fail_internal("Failed to convert date");
  // The length minus one drops the final newline.
  out.formatted("%.*s", static_cast<int>(std::strlen(text)) - 1, text);
}

void write_disabled_group(ResponseWriter& out) {
  out.formatted("\t\t\t\t\t\t<td colspan=\"%d\" class=\"disabled\"></td>\n", kDartColumns);
}

GameTable start_game_table(const Game& game, Calendar& calendar) {
  GameTable table{game, calendar};
  table.column_count = static_cast<int>(game.players.size());
  for (int position = 0; position < table.column_count; ++position) {
    const Player& player = game.players[position];
    // Each column starts at the game's initial score with no place and with all of its rounds
    // still to show.
    table.columns[position] = {player.rounds, -1, game.initial_score};
    // The table gets as many rows as the longest player has rounds; shorter columns are padded
    // later.
    table.row_count = std::max(table.row_count, static_cast<int>(player.rounds.size()));
  }
  return table;
}

void write_game_heading(ResponseWriter& out, const Game& game, int number, Calendar& calendar) {
  out.formatted("\t\t\t<h1>Game %d</h1>\n\t\t\t<div>", number);
  write_time(out, calendar, game.start_time);
  out.formatted("</div>\n\t\t\t<div>Score %d</div>\n\t\t\t<div>%s</div>\n", game.initial_score,
                  game.double_out ? "Double Out" : "Single Out");
}

void write_header_row(ResponseWriter& out, const GameTable& table) {
  out.text("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<th></th>\n");
  for (int position = 0; position < table.column_count; ++position) {
    out.formatted("\t\t\t\t\t\t<th colspan=\"%d\">", kDartColumns);
    out.escaped(table.game.players[position].name);
    out.text("</th>\n");
  }
  // Unused player places up to kMaxPlayers get disabled groups, so every table has the same width.
  for (int place = table.column_count; place < kMaxPlayers; ++place) write_disabled_group(out);
  out.text("\t\t\t\t\t</tr>\n");
}

void write_round_row(ResponseWriter& out, GameTable& table, int row) {
  out.formatted("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<td title=\"Round\">%d</td>\n", row);
  for (int position = 0; position < table.column_count; ++position) write_round_cells(out, table, table.columns[position]);
  // The empty player places are filled once, down through all round rows.
  if (row == 1) {
    for (int place = table.column_count; place < kMaxPlayers; ++place)
      out.formatted("\t\t\t\t\t\t<td colspan=\"%d\" rowspan=\"%d\" class=\"disabled\"></td>\n", kDartColumns,
                      table.row_count);
  }
  out.text("\t\t\t\t\t</tr>\n");
}

void write_result_row(ResponseWriter& out, const GameTable& table) {
  out.text("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<td class=\"disabled\"></td>\n");
  for (int place = 0; place < kMaxPlayers; ++place) {
    if (place >= table.column_count) {
      write_disabled_group(out);
      continue;
    }
    const PlayerColumn& column = table.columns[place];
    // A column that never reached 0 shows its remaining score. Otherwise write_last_dart_start has
    // already set its placement, which indexes placements.
    if (column.remaining != 0) {
      out.formatted("\t\t\t\t\t\t<td colspan=\"%d\" class=\"score\" title=\"Score\">%d</td>\n", kDartColumns,
                      column.remaining);
    } else {
      const std::string_view text = placements[column.placement];
      out.formatted("\t\t\t\t\t\t<td colspan=\"%d\" class=\"place\" title=\"Place\">%.*s</td>\n", kDartColumns,
                      static_cast<int>(text.size()), text.data());
    }
  }
  out.text("\t\t\t\t\t</tr>\n");
}

// The tooltip of a round's last dart: the round's outcome and its time.
void write_last_dart_start(ResponseWriter& out, GameTable& table, PlayerColumn& column, const Round& round, bool bust) {
  const int dart = round.section_count;
  if (bust) {
    // The title attribute is left open here; write_round_cells closes it with "\">" before the
    // section name.
    out.formatted("\t\t\t\t\t\t<td%s title=\"Dart %d", " class=\"bust\"", dart);
    out.text(" | Bust");
  } else if (column.remaining == 0) {
    // The first player to finish gets place 0, the next gets 1, in the order the rows and columns
    // are written.
    column.placement = table.next_place++;
    const std::string_view text = placements[column.placement];
    out.formatted("\t\t\t\t\t\t<td%s title=\"Dart %d", " class=\"finished\"", dart);
    out.formatted(" | Placed %.*s", static_cast<int>(text.size()), text.data());
  } else {
    out.formatted("\t\t\t\t\t\t<td%s title=\"Dart %d", "", dart);
    out.formatted(" | Rest %d", column.remaining);
  }
  out.text(" | ");
  write_time(out, table.calendar, round.time());
}

}  // namespace

void handle_history_page(Request& request) {
  const FormData& query = request.query;
  ResponseWriter& out = request.out;
  Calendar calendar(request.env);
  GameStore store = load_records(request.env, calendar);
  const int game_count = static_cast<int>(store.games.size());
  // Paging is checked before the headers, so a bad parameter ends the request before any output.
  const Paging paging = read_paging(query, game_count);
  const HistoryView view{store.games, game_count, paging.size, paging.index, calendar};
  write_content_type_header(out);
  end_headers(out);
  write_document(out, write_history_title, write_history_head, write_history_body, view);
  // The store is released only after writing, because the view borrows its games.
  release_game_store(store);
}

void write_history_title(ResponseWriter& out, const HistoryView&) { out.text("History"); }

void write_history_head(ResponseWriter& out, const HistoryView&) {
  write_common_links(out);
  write_stylesheet(out, "resources/history.css");
  write_script(out, "resources/filtering.js");
}

void write_history_body(ResponseWriter& out, const HistoryView& view) { write_navigation(out, "history", write_history_content, view); }

void write_history_content(ResponseWriter& out, const HistoryView& view) {
  write_history_form(out, view.game_count, view.page_size, view.page_index);
  if (view.page_index < 0) return;
  // Example: 10 games, index 2 and size 3 give game numbers 8, 7 and 6, which are games[7],
  // games[6] and games[5].
  const int newest = view.game_count - view.page_index;
  for (int number = newest; number > newest - view.page_size; --number)
    write_game(out, view.games[number - 1], number, view.calendar);
}

void write_history_form(ResponseWriter& out, int game_count, int page_size, int page_index) {
  out.text(
      "\t\t\t<form id=\"history\" class=\"filter\">\n"
      "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"history\">\n"
      "\t\t\t\t<label for=\"size\">Show</label>\n"
      "\t\t\t\t<select name=\"size\">\n"
      "\t\t\t\t\t<option>- select -</option>\n");
  for (int size = 1; size <= game_count; ++size)
    out.formatted("\t\t\t\t\t<option%s>%d</option>\n", size == page_size ? " selected" : "", size);
  out.text("\t\t\t\t</select>\n");
  if (page_size != 0) {
    out.text(
        "\t\t\t\t<label for=\"index\">from game</label>\n"
        "\t\t\t\t<select name=\"index\">\n"
        "\t\t\t\t\t<option>- select -</option>\n");
    // Each option's value is the index, but its label is the number of the newest game on that
    // page: game_count - index.
    for (int index = 0; index <= game_count - page_size; ++index)
      out.formatted("\t\t\t\t\t<option value=\"%d\"%s>%d</option>\n", index, index == page_index ? " selected" : "",
                      game_count - index);
    out.text("\t\t\t\t</select>\n");
  }
  out.text("\t\t\t</form>\n");
}

void write_game(ResponseWriter& out, const Game& game, int number, Calendar& calendar) {
  GameTable table = start_game_table(game, calendar);
  write_game_heading(out, game, number, calendar);
  out.text("\t\t\t<table>\n\t\t\t\t<thead>\n");
  write_header_row(out, table);
  out.text("\t\t\t\t</thead>\n\t\t\t\t<tbody>\n");
  for (int row = 1; row <= table.row_count; ++row) write_round_row(out, table, row);
  write_result_row(out, table);
  out.text("\t\t\t\t</tbody>\n\t\t\t</table>\n");
}

void write_round_cells(ResponseWriter& out, GameTable& table, PlayerColumn& column) {
  // A player with fewer rounds than the longest gets a disabled group in each later row.
  if (column.rounds.empty()) {
    write_disabled_group(out);
    return;
  }
  const Round& round = column.rounds.front();
  // The round is replayed from the score left before it; `after` becomes the column's new
  // remaining score, and `bust` marks the last dart.
  const ScoredRound scored = score_round(round, column.remaining, table.game.double_out);
  column.remaining = scored.after;
  for (int dart = 0; dart < round.section_count; ++dart) {
    // Only the last dart's tooltip carries the round's outcome and time; earlier darts get just
    // their dart number.
    if (dart + 1 < round.section_count) out.formatted("\t\t\t\t\t\t<td%s title=\"Dart %d", "", dart + 1);
    else write_last_dart_start(out, table, column, round, scored.bust);
    const std::string_view name = round.section(dart).name;
    out.formatted("\">%.*s</td>\n", static_cast<int>(name.size()), name.data());
  }
  // Rounds of fewer than three darts are padded with disabled cells, so every player group stays
  // three cells wide.
  for (int missing = round.section_count; missing < kDartColumns; ++missing)
    out.text("\t\t\t\t\t\t<td class=\"disabled\"></td>\n");
  // The span advances only after the writes, because `round` refers to its front element.
  column.rounds = column.rounds.subspan(1);
}

}  // namespace oche
