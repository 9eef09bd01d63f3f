/*
 * Serves the live scoreboard of the newest game. handle_live_page first stamps the data files into
 * an entity tag and answers 304 when the request's If-None-Match still holds, before anything is
 * loaded. Otherwise it loads the store, replays the newest game with build_scoreboard, and hands a
 * LiveView to write_document. write_document calls the title, head and body writers, and the body
 * goes through the navigation to write_live_content. The scoreboard points into the store's games
 * and rounds, so the store is released only after the page is written.
 */
#include "pages/live/live_page.h"

#include <span>

#include "cgi/failure.h"
#include "pages/live/entity_tag.h"
#include "pages/load_records.h"
#include "pages/statistics/statistics_page.h"
#include "platform/env.h"

namespace oche {
namespace {

// Darts a player has at the start of a turn: rounds are recorded whole.
constexpr int kDartsPerRound = 3;

// A 304 carries no body. It repeats the tag so that the client keeps the same validator for its
// next poll.
void write_not_modified(ResponseWriter& out, const std::string& tag) {
  write_status_header(out, 304, "Not Modified");
  out.formatted("ETag: %s\n", tag.c_str());
  end_headers(out);
}

// The headers of the page: a browser may keep it but asks every time whether
// it still holds.
void write_page_headers(ResponseWriter& out, const std::optional<std::string>& tag) {
  write_content_type_header(out);
  if (tag) out.formatted("ETag: %s\n", tag->c_str());
  out.text("Cache-Control: no-cache\n");
  end_headers(out);
}

// The label is a string_view, so its size bounds the printf precision and no terminator is needed.
void write_dart(ResponseWriter& out, const Section& section) {
  const std::string_view label = dart_label(section);
  out.formatted("<span class=\"dart\">%.*s</span>", static_cast<int>(label.size()), label.data());
}

// Recording wins over the other two states. build_scoreboard sets recording only for an unfinished
// game, so "stopped" is an unfinished game whose last round is kRecordingWindow or more old.
const char* state_class(const Scoreboard& board) {
  if (board.recording) return "recording";
  return board.complete() ? "over" : "stopped";
}

const char* state_text(const Scoreboard& board) {
  if (board.recording) return "Recording";
  return board.complete() ? "Game over" : "Not recording";
}

// A time the calendar cannot convert ends the request with a 500 instead of printing a wrong
// clock.
void write_clock_time(ResponseWriter& out, Calendar& calendar, std::int64_t time) {
  const std::optional<LocalDateTime> local = calendar.local_time(time);
  if (!local) fail_internal("Failed to convert date");
  out.formatted("%02d:%02d:%02d", local->hour, local->minute, local->second);
}

void write_game_heading(ResponseWriter& out, const Scoreboard& board, Calendar& calendar) {
  // board.game must be set, which build_scoreboard always does, since the rule line reads its
  // score and out rule.
  out.formatted(
      "\t\t\t\t<div class=\"game\">\n"
      "\t\t\t\t\t<h1>Game %d</h1>\n"
      "\t\t\t\t\t<span class=\"state\">%s</span>\n"
      "\t\t\t\t\t<span class=\"rule\">%d %s</span>\n"
      "\t\t\t\t\t<span class=\"time\">Last round ",
      board.number, state_text(board), board.game->initial_score,
      board.game->double_out ? "Double Out" : "Single Out");
  write_clock_time(out, calendar, board.last_time);
  out.text("</span>\n\t\t\t\t</div>\n");
}

void write_last_round(ResponseWriter& out, const LivePlayer& player) {
  if (player.last_round == nullptr) {
    out.text("\t\t\t\t\t\t<div class=\"last\">No round yet</div>\n");
    return;
  }
  const Round& round = *player.last_round;
  // A bust round gets an extra "bust" class on its container, and its total is shown as "Bust"
  // instead of the summed points.
  out.formatted("\t\t\t\t\t\t<div class=\"last%s\">Last ", player.last_round_bust ? " bust" : "");
  int points = 0;
  for (int dart = 0; dart < round.section_count; ++dart) {
    write_dart(out, round.section(dart));
    points += round.section(dart).score;
  }
  // A round listing no section still shows one placeholder dart, so the line never reads "Last"
  // with nothing after it.
  if (round.section_count == 0) out.text("<span class=\"dart miss\">-</span>");
  if (player.last_round_bust) out.text(" <span class=\"points\">Bust</span></div>\n");
  else out.formatted(" <span class=\"points\">%d</span></div>\n", points);
}

void write_finish(ResponseWriter& out, const Checkout& finish) {
  out.text("\t\t\t\t\t\t<div class=\"finish\" title=\"Suggested finish\">Finish ");
  for (int dart = 0; dart < finish.dart_count; ++dart) write_dart(out, finish.section(dart));
  out.text("</div>\n");
}

void write_player(ResponseWriter& out, const Scoreboard& board, int position) {
  const LivePlayer& player = board.players[position];
  const bool to_throw = position == board.turn;
  // The three optional classes are independent, so one player can be marked as to throw, finished
  // and last-thrown at once.
  out.formatted("\t\t\t\t\t<li class=\"player%s%s%s\">\n", to_throw ? " turn" : "",
                player.place >= 0 ? " finished" : "", position == board.last_player ? " last-thrown" : "");
  out.text("\t\t\t\t\t\t<div class=\"head\"><a class=\"name\" href=\"?page=player&amp;player=");
  // The name goes URL-encoded into the link and HTML-escaped into the text, because the same bytes
  // land in two different contexts.
  write_url_encoded(out, player.name);
  out.text("\">");
  out.escaped(player.name);
  out.text("</a>");
  if (to_throw) out.text("<span class=\"badge\">To throw</span>");
  out.text("</div>\n");
  if (player.place >= 0) {
    // place counts from 0 for 1st, so it indexes placements directly.
    const std::string_view place = placements[player.place];
    out.formatted("\t\t\t\t\t\t<div class=\"remaining place\">%.*s</div>\n", static_cast<int>(place.size()),
                  place.data());
  } else {
    out.formatted("\t\t\t\t\t\t<div class=\"remaining\">%d</div>\n", player.remaining);
  }
  out.text("\t\t\t\t\t\t<div class=\"figures\">Average <span class=\"average\" title=\"3-dart average in this game\">");
  // A player with no darts yet has no average and shows "-".
  if (const std::optional<double> average = player.totals.average()) out.formatted("%.2f", *average);
  else out.text("-");
  out.formatted("</span> Darts <span class=\"thrown\">%llu</span></div>\n",
                static_cast<unsigned long long>(player.totals.darts));
  write_last_round(out, player);
  // The suggested finish appears only on the player to throw, and only when suggest_checkout found
  // one for the remaining score.
  if (to_throw && board.finish) write_finish(out, *board.finish);
  out.text("\t\t\t\t\t</li>\n");
}

}  // namespace

void handle_live_page(Request& request) {
  Env& env = request.env;
  ResponseWriter& out = request.out;
  const std::int64_t now = env.current_time();
  // Stamped before loading: a file written in between gives a page newer
  // than its tag, which the next poll loads again; never an older page.
  const std::optional<std::string> tag = live_entity_tag(env, now);
  // Without a tag the page is always built, so a file that cannot be stamped never yields a 304.
  if (tag) {
    const std::optional<std::string_view> condition = env.variable("HTTP_IF_NONE_MATCH");
    if (condition && none_match_holds(*condition, *tag)) {
      write_not_modified(out, *tag);
      return;
    }
  }
  Calendar calendar(env);
  // Lives until the page is written: the scoreboard refers to its games.
  GameStore store = load_records(env, calendar);
  LiveView view{calendar, std::nullopt, tag};
  // An empty store leaves the scoreboard empty, and the content then says that no game is recorded
  // yet.
  if (!store.games.empty())
    view.scoreboard = build_scoreboard(store.games.back(), static_cast<int>(store.games.size()), now);
  // Headers are written only after loading, because a load fault must still be able to end the
  // request with a 500.
  write_page_headers(out, tag);
  write_document(out, write_live_title, write_live_head, write_live_body, view);
  release_game_store(store);
}

Scoreboard build_scoreboard(const Game& game, int number, std::int64_t now) {
  Scoreboard board;
  board.game = &game;
  board.number = number;
  board.player_count = static_cast<int>(game.players.size());
  // Every listed player starts at the game's initial score, which is what the board shows before
  // that player's first round.
  for (int position = 0; position < board.player_count; ++position) {
    board.players[position].name = game.players[position].name;
    board.players[position].remaining = game.initial_score;
  }
  // Seeding last_time with the start means a game with no rounds yet is judged as recording by its
  // start time.
  board.last_time = game.start_time;
  // The rounds in the order played, as replay_game() walks them, keeping the
  // replay to learn whose turn follows the last one.
  GameReplay replay(board.player_count, game.initial_score, game.double_out);
  // next[p] is the index of player p's next unplayed round in that player's list.
  std::array<std::size_t, kMaxPlayers> next{};
  while (!replay.complete()) {
    const int position = replay.turn();
    const std::span<const Round> rounds = game.players[position].rounds;
    // The replay stops as soon as the player whose turn it is has no further recorded round. For
    // example, if A has 3 rounds and B has 2, the order A, B, A, B, A is played and the board then
    // shows B to throw.
    if (next[position] == rounds.size()) break;
    const Round& round = rounds[next[position]++];
    const GameReplay::Outcome outcome = replay.play(round);
    LivePlayer& player = board.players[position];
    player.remaining = outcome.score.after;
    // place stays -1 until a round of this player takes a place.
    if (outcome.place >= 0) player.place = outcome.place;
    player.totals.add(tally_round(round, outcome));
    // The pointer refers into the game's rounds, so it is valid only while the store lives.
    player.last_round = &round;
    player.last_round_bust = outcome.score.bust;
    board.last_player = position;
    board.last_time = round.time();
  }
  board.turn = replay.complete() ? -1 : replay.turn();
  // The window is strict. With the last round at 1000, a now of 1119 is still recording (119 <
  // 120), while a now of 1120 is not.
  board.recording = !replay.complete() && now - board.last_time < kRecordingWindow;
  if (board.turn >= 0)
    board.finish = suggest_checkout(board.players[board.turn].remaining, game.double_out, kDartsPerRound);
  return board;
}

void write_live_title(ResponseWriter& out, LiveView&) { out.text("Live"); }

void write_live_head(ResponseWriter& out, LiveView&) {
  write_page_head(out, "live");
  // Only without scripts: live.js refreshes the scoreboard in place.
  out.text("\t\t<noscript><meta http-equiv=\"refresh\" content=\"2\"></noscript>\n");
}

void write_live_body(ResponseWriter& out, LiveView& view) { write_navigation(out, "live", write_live_content, view); }

void write_live_content(ResponseWriter& out, LiveView& view) {
  out.text("\t\t\t<div id=\"scoreboard\" class=\"scoreboard");
  if (view.scoreboard) out.formatted(" %s", state_class(*view.scoreboard));
  out.text("\"");
  if (view.entity_tag) {
    // The tag's quotes as entities: the attribute gives the tag back whole.
    const std::string& tag = *view.entity_tag;
    // The tag's outer quotes are dropped by size - 2 and + 1 and written back as entities. A tag
    // of "abc.1" with its quotes gives data-etag="&quot;abc.1&quot;".
    out.formatted(" data-etag=\"&quot;%.*s&quot;\"", static_cast<int>(tag.size()) - 2, tag.c_str() + 1);
  }
  out.text(">\n");
  // With no game, the scoreboard div is closed right after the note and no state class is written.
  if (!view.scoreboard) {
    out.text("\t\t\t\t<p class=\"empty\">No game recorded yet</p>\n\t\t\t</div>\n");
    return;
  }
  const Scoreboard& board = *view.scoreboard;
  write_game_heading(out, board, view.calendar);
  out.text("\t\t\t\t<ol class=\"players\">\n");
  for (int position = 0; position < board.player_count; ++position) write_player(out, board, position);
  out.text("\t\t\t\t</ol>\n\t\t\t</div>\n");
}

}  // namespace oche
