#include "check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

namespace oche::check {
namespace {

// "1 game", "2 games". Appended piece by piece: GCC 12 warns wrongly about
// chains of std::string additions (GCC bug 105651).
void append_count(std::string& text, std::size_t number, std::string_view noun) {
  text.append(std::to_string(number)).append(" ").append(noun);
  if (number != 1) text.append("s");
}

// "Jan 05 2024", or "?" for a time the calendar cannot convert.
std::string date(Calendar& calendar, std::int64_t time) {
  std::optional<LocalDateTime> local = calendar.local_time(time);
  if (!local) return "?";
  char text[16];
  std::snprintf(text, sizeof text, "%s %02d %d", month_names[local->month].data(), local->day, local->year);
  return text;
}

}  // namespace

CheckReport check_records(Env& env, Calendar& calendar) {
  LoadResult result = load_game_store(env, calendar);
  if (!result) return {1, format_fault(result.fault())};
  return {0, summarize(result.store(), calendar)};
}

std::string format_fault(const DataFault& fault) {
  std::string text(fault.file);
  if (fault.line > 0) text.append(":").append(std::to_string(fault.line));
  return text.append(": ").append(fault.message);
}

std::string summarize(const GameStore& store, Calendar& calendar) {
  std::size_t rounds = 0;
  std::set<std::string_view> names;
  std::int64_t last_time = 0;
  for (const Game& game : store.games) {
    for (const Player& player : game.players) {
      names.insert(player.name);
      rounds += player.rounds.size();
      // Every game has a round, and rounds never run back in time.
      if (!player.rounds.empty()) last_time = std::max(last_time, player.rounds.back().time());
    }
  }
  std::string text;
  append_count(text, store.games.size(), "game");
  append_count(text.append(", "), rounds, "round");
  append_count(text.append(", "), names.size(), "player");
  if (store.games.empty()) return text;
  return text.append(", ")
      .append(date(calendar, store.games.front().start_time))
      .append(" - ")
      .append(date(calendar, last_time));
}

}  // namespace oche::check
