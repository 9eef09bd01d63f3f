/*
 * Counts one player's darts for the chart page. collect_chart_data loads the store and checks the
 * query's player and period filter. It then passes either every game or, through count_period,
 * only the selected period's games to count_player_hits. Both paths share a `found` flag, so a
 * player who is absent from the selection becomes a 400. Afterwards the smallest and largest count
 * of both counter arrays are taken for the colour scale, and the store is released.
 */
#include "pages/chart/chart_data.h"

#include <algorithm>
#include <span>

#include "cgi/failure.h"
#include "pages/load_records.h"
#include "pages/period_query.h"

namespace oche {
namespace {

constexpr const char* kUnknownPlayer = "Unknown player name";

// Both iterators from minmax_element are dereferenced, so the span must not be empty; both callers
// pass fixed-size arrays. Example: counts {3, 0, 5} give {0, 5}.
CountRange count_range(std::span<const std::uint32_t> counts) {
  const auto [min, max] = std::minmax_element(counts.begin(), counts.end());
  return {*min, *max};
}

// Counts the games of the period the filter selects among the periods of its
// scope that hold games, and records where that period starts.
void count_period(ChartData& data, const GameStore& store, Calendar& calendar, bool& found) {
  const std::vector<PeriodEntry> periods = build_period_entries(calendar, store.games, data.filter.scope);
  const Period period = select_period(periods, data.filter)->period;
  for (const Game& game : store.games) {
    // A game counts only when the period contains its start time; games outside the period add
    // nothing and leave `found` unchanged.
    if (period.contains(game.start_time)) count_player_hits(data, game, found);
  }
  data.period_start = period.start;
}

}  // namespace

ChartData collect_chart_data(Env& env, const FormData& query, Calendar& calendar) {
  GameStore store = load_records(env, calendar);
  ChartData data;
  const std::optional<std::string_view> player = find_form_value(query, "player");
  if (!player) fail_bad_request("Missing parameter for player name");
  data.player = *player;
  data.filter = parse_period_filter(query);
  // A scope other than total needs an index. A total scope with an index of 0 or more still takes
  // the period path below.
  if (data.filter.scope != Scope::kTotal && data.filter.index < 0) fail_bad_request("Missing index for filtering");

  bool found = false;
  if (data.filter.index < 0) {
    // With no games `found` would stay false anyway; this gives the same 400 before the loop.
    if (store.games.empty()) fail_bad_request(kUnknownPlayer);
    for (const Game& game : store.games) count_player_hits(data, game, found);
  } else {
    count_period(data, store, calendar, found);
  }
  if (!found) fail_bad_request(kUnknownPlayer);

  data.section_range = count_range(data.section_hits);
  data.number_range = count_range(data.number_hits);
  // Releasing the store here leaves `data` intact: `player` points into the query, not into the
  // store.
  release_game_store(store);
  return data;
}

void count_player_hits(ChartData& data, const Game& game, bool& found) {
  for (const Player& player : game.players) {
    if (player.name != data.player) continue;
    for (const Round& round : player.rounds) {
      for (int dart = 0; dart < round.section_count; ++dart) {
        const Section& section = round.section(dart);
        ++data.section_hits[section.index];
        // Numbers above kBoardNumberCount are kept out of number_hits; number n goes to slot n -
        // 1. Example: number 20 goes to slot 19.
        if (section.number <= kBoardNumberCount) ++data.number_hits[section.number - 1];
        ++data.total_hits;
      }
    }
    found = true;
    // Stopping at the first match keeps a dart from being counted twice and leaves `found` set.
    return;  // names are unique within a game
  }
}

}  // namespace oche
