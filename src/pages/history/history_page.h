// The history page: the recorded games newest first, a chosen number at a
// time, each as a table of its rounds and darts. Remaining scores, busts and
// places are not stored; they are replayed here by the scoring rule.
#pragma once

#include <array>
#include <span>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "cgi/form.h"
#include "records/calendar.h"
#include "records/game.h"

namespace oche {

// What the page shows, settled before the first byte of output and handed to
// every callback of the frame. Borrows the store's games and the handler's
// calendar, both of which outlive the writing of the page.
struct HistoryView {
  std::span<const Game> games;  // oldest first, as stored; game number n is games[n - 1]
  int game_count = 0;
  int page_size = 0;    // games per page; 0 when the query has no "size"
  int page_index = -1;  // newest games skipped before the first shown; -1 shows none
  Calendar& calendar;   // every time text of the page goes through it
};

// The page handler. Loads the store, reads "size" and "index", and writes the
// page; a bad parameter ends the request with a 400 before any output.
void handle_history_page(Request& request);

// The callbacks of the document frame and of the navigation bar.
void write_history_title(ResponseWriter& out, const HistoryView& view);
void write_history_head(ResponseWriter& out, const HistoryView& view);
void write_history_body(ResponseWriter& out, const HistoryView& view);
void write_history_content(ResponseWriter& out, const HistoryView& view);

// The paging form: a select of page sizes 1 to game_count and, once a size
// is chosen, a select of the game each possible page begins with.
void write_history_form(ResponseWriter& out, int game_count, int page_size, int page_index);

// Writes the heading and the round table of `game`, shown as game `number`.
// Ends the request with 500 "Failed to convert date" when a time of the game
// has no local time (after output started, so as the appended line).
void write_game(ResponseWriter& out, const Game& game, int number, Calendar& calendar);

// One player's state while the rows of a game's table are written.
struct PlayerColumn {
  std::span<const Round> rounds;  // not shown yet; the front one goes in the next row
  int placement = -1;             // place number taken on finishing; read only once remaining is 0
  int remaining = 0;              // score left after the rounds shown so far
};

// The state of writing one game's table. Columns follow the players' turn
// order and rows go round by round, so places are handed out in finishing order.
struct GameTable {
  const Game& game;
  Calendar& calendar;
  std::array<PlayerColumn, kMaxPlayers> columns{};
  int column_count = 0;  // players of the game, 1 to 9
  int row_count = 0;     // the most rounds any one player has
  int next_place = 0;    // place number of the next player to finish
};

// Writes `column`'s three cells of the current round row and moves it on to
// its next round.
void write_round_cells(ResponseWriter& out, GameTable& table, PlayerColumn& column);

}  // namespace oche
