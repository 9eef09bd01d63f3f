// The live page: the newest game as a scoreboard for a screen beside the
// board or a phone. Each player's remaining score, whose turn it is, the
// darts of the last round, each player's 3-dart average in the game, the
// places as they are decided, a suggested finish for the player to throw,
// and whether the game is still being recorded. The page refreshes itself:
// resources/live.js polls it and swaps the scoreboard in place, and without
// scripts a meta refresh reloads it. A poll whose If-None-Match still holds
// is answered with 304 before the data files are read (entity_tag.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "pages/live/checkout.h"
#include "pages/player/player_figures.h"
#include "records/calendar.h"
#include "records/game.h"

namespace oche {

// The page handler. Reads no parameter besides "page". Ends the request with
// the loader's 500s.
void handle_live_page(Request& request);

struct LivePlayer {
  std::string_view name;  // the store's text
  int remaining = 0;
  int place = -1;           // 0 for 1st; -1 while playing
  DartTotals totals;        // for the 3-dart average in this game
  const Round* last_round = nullptr;  // the player's latest round; none before the first
  bool last_round_bust = false;
};

// One game as the scoreboard shows it, replayed up to its last round.
struct Scoreboard {
  const Game* game = nullptr;
  int number = 0;  // the game's number in the store, counted from 1 for the oldest
  int player_count = 0;
  std::array<LivePlayer, kMaxPlayers> players{};
  int turn = -1;                       // the player to throw; -1 when all have finished
  int last_player = -1;                // who threw the game's last round
  std::int64_t last_time = 0;          // when the game's last round was recorded
  bool recording = false;              // a player is still playing and the last round is recent
  std::optional<Checkout> finish;      // for the player to throw, when one round can finish

  bool complete() const { return turn < 0; }
};

// Replays `game` (number `number` of the store) as it stands at `now`.
// Rounds are recorded whole, so the player to throw has all three darts.
Scoreboard build_scoreboard(const Game& game, int number, std::int64_t now);

// The page's context.
struct LiveView {
  Calendar& calendar;
  std::optional<Scoreboard> scoreboard;  // none while the store holds no game
  std::optional<std::string> entity_tag;
};

void write_live_title(ResponseWriter& out, LiveView& view);
void write_live_head(ResponseWriter& out, LiveView& view);
void write_live_body(ResponseWriter& out, LiveView& view);
void write_live_content(ResponseWriter& out, LiveView& view);

}  // namespace oche
