/*
 * Serves the statistics page. handle_statistics_page parses the query, loads the game store,
 * builds the player records of the chosen period or of all games, and sorts them by the chosen
 * column; only then does it write headers and the document. For the total scope the records come
 * from a StatisticsGathering observer, fed by the loading's own replay and split and joined along
 * with the loading. When joining leaves them inexact, a fresh replay of all games replaces them.
 * The writers build the document through callbacks (title, head, then navigation, form and table),
 * and each row links to the chart page with the filter and the URL-encoded name.
 */
#include "pages/statistics/statistics_page.h"

#include <algorithm>
#include <memory>

#include "cgi/failure.h"
#include "cgi/response.h"
#include "pages/load_records.h"
#include "pages/period_query.h"

namespace oche {
namespace {

// Row 0, the name, when "sort" is absent.
const StatisticsColumn& parse_sort_column(const FormData& query) {
  const std::optional<std::string_view> key = find_form_value(query, "sort");
  // An absent value means row 0, the name column; a present but unknown value, an empty one
  // included, is a 400.
  if (!key) return statistics_columns[0];
  const StatisticsColumn* column = find_sort_column(*key);
  if (column == nullptr) fail_bad_request("Unknown column for sorting");
  return *column;
}

bool is_unreserved(char c) {
  // The characters that go into the URL as they are; every other byte is percent-encoded.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}


void write_column_head(ResponseWriter& out, const StatisticsView& view, const StatisticsColumn& column) {
  // The active class marks the column the rows are sorted by, found by address because view.column
  // points into statistics_columns.
  out.formatted("\t\t\t\t\t\t<th><a%s href=\"?page=statistics", &column == view.column ? " class=\"active\"" : "");
  write_period_link(out, view.filter);
  // Without a sort parameter the name column's link restores the default order.
  out.formatted("%s%s\" title=\"%s (click to sort)\">", column.has_sort_key() ? "&amp;sort=" : "",
                  column.has_sort_key() ? column.sort_key : "", column.title);
  out.escaped(column.header);
  out.text("</a></th>\n");
}

// Gathers the records of all games while the store loads, from the replay
// that loading makes anyway, in two parts when the loading splits.
class StatisticsGathering final : public LoadObserver {
 public:
  void game_loaded(const Game& game, std::span<const ReplayedRound> rounds) override {
    collector_.add_game(game, rounds);
  }

  std::unique_ptr<LoadObserver> split() override { return std::make_unique<StatisticsGathering>(); }

  // The cast relies on later being a StatisticsGathering, as split() makes them; the join leaves
  // later's collector empty.
  void join(LoadObserver& later) override { collector_.join(static_cast<StatisticsGathering&>(later).collector_); }

  // The records, or nothing when joining made them differ from one pass.
  std::optional<std::vector<PlayerStatistics>> take() {
    // Inexact records are dropped so that the caller replays all games instead.
    if (!collector_.exact()) return std::nullopt;
    return collector_.take();
  }

 private:
  PlayerStatisticsCollector collector_;
};

// The filter when the query holds a valid one; its faults are told later, in
// their turn after the loading's.
std::optional<PeriodFilter> peek_period_filter(const FormData& query) {
  try {
    // Faults are swallowed only here. parse_period_filter runs again after loading and reports
    // them then, so the loader's 500s come first.
    return parse_period_filter(query);
  } catch (const RequestFailure&) {
    return std::nullopt;
  }
}

}  // namespace

void write_scope_option(ResponseWriter& out, Scope scope, const PeriodFilter& filter) {
  const std::string_view name = scope_names[static_cast<std::size_t>(scope)];
  // Nothing marks total: as the first option it shows when nothing is marked.
  const bool selected = scope != Scope::kTotal && scope == filter.scope;
  // %.*s is used because the view's bytes need not end in a null.
  out.formatted("\t\t\t\t\t<option%s>%.*s</option>\n", selected ? " selected" : "", static_cast<int>(name.size()),
                  name.data());
}

void handle_statistics_page(Request& request) {
  const FormData& query = request.query;
  ResponseWriter& out = request.out;
  Calendar calendar(request.env);
  // The figures of all games come from the loading's replay; those of one
  // period from a replay of its games, which are few.
  std::optional<StatisticsGathering> gathering;
  // Only a valid total filter gathers during loading, so a period page does not count every game.
  if (std::optional<PeriodFilter> filter = peek_period_filter(query); filter && filter->scope == Scope::kTotal)
    gathering.emplace();
  // Lives until the page is written: the records refer to its names.
  GameStore store = load_records(request.env, calendar, gathering ? &*gathering : nullptr);
  StatisticsView view{.calendar = calendar, .filter = parse_period_filter(query)};
  view.column = &parse_sort_column(query);
  // Periods are built only for a scope other than total and only when games exist; otherwise the
  // list stays empty.
  if (view.filter.scope != Scope::kTotal && !store.games.empty())
    view.periods = build_period_entries(calendar, store.games, view.filter.scope);
  view.period = select_period(view.periods, view.filter);
  // This is nullopt both without a gathering and when its sums lost exactness; either way the
  // total falls back to a full replay.
  std::optional<std::vector<PlayerStatistics>> gathered = gathering ? gathering->take() : std::nullopt;
  if (view.filter.scope == Scope::kTotal)
    view.players = gathered ? std::move(*gathered) : collect_player_statistics(store.games, std::nullopt);
  else if (view.period) view.players = collect_player_statistics(store.games, view.period->period);
  // The records' names stay usable after this, because they live with the store object, which
  // lasts until the page is written.
  release_game_store(store);
  sort_player_statistics(view.players, *view.column);

  // Headers are written only after every check, so any failure above can still answer with its own
  // status.
  write_content_type_header(out);
  end_headers(out);
  write_document(out, write_statistics_title, write_statistics_head, write_statistics_body, view);
}

void sort_player_statistics(std::vector<PlayerStatistics>& players, const StatisticsColumn& column) {
  // Records hold distinct names, so compare never returns 0 for two of them, and the unstable
  // std::sort still gives one fixed order.
  std::sort(players.begin(), players.end(),
            [&column](const PlayerStatistics& a, const PlayerStatistics& b) { return column.compare(a, b) < 0; });
}

void write_statistics_title(ResponseWriter& out, StatisticsView& view) {
  out.text("Statistics");
  if (!view.period) return;
  out.text(" - ");
  write_period_label(out, view.calendar, view.filter.scope, view.period->period.start);
}

void write_statistics_head(ResponseWriter& out, StatisticsView&) {
  write_common_links(out);
  write_stylesheet(out, "resources/statistics.css");
  write_script(out, "resources/filtering.js");
}

void write_statistics_body(ResponseWriter& out, StatisticsView& view) { write_navigation(out, "statistics", write_statistics_content, view); }

void write_statistics_content(ResponseWriter& out, StatisticsView& view) {
  write_statistics_form(out, view);
  // There is no table without records, for example when a period scope has no period chosen.
  if (!view.players.empty()) write_statistics_table(out, view);
}

void write_statistics_form(ResponseWriter& out, StatisticsView& view) {
  out.text(
      "\t\t\t<form id=\"statistics\" class=\"filter\">\n"
      "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"statistics\">\n"
      "\t\t\t\t<label for=\"scope\">Show</label>\n"
      "\t\t\t\t<select name=\"scope\">\n");
  for (Scope scope : {Scope::kTotal, Scope::kYear, Scope::kMonth, Scope::kWeek, Scope::kDay})
    write_scope_option(out, scope, view.filter);
  out.text("\t\t\t\t</select>\n");
  if (view.filter.scope != Scope::kTotal) {
    std::vector<std::uint32_t> counts;
    // One count per period, in the order of view.periods.
    for (const PeriodEntry& entry : view.periods) counts.push_back(entry.game_count);
    write_period_select(out, view.calendar, view.filter, view.periods, counts);
  }
  // Keeps the sort column through a form submit; the name column has no key and needs none.
  if (view.column->has_sort_key())
    out.formatted("\t\t\t\t<input type=\"hidden\" name=\"sort\" value=\"%s\">\n", view.column->sort_key);
  out.text("\t\t\t</form>\n");
}

void write_statistics_table(ResponseWriter& out, StatisticsView& view) {
  out.text(
      "\t\t\t<table>\n"
      "\t\t\t\t<thead>\n"
      "\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<th>#</th>\n");
  for (const StatisticsColumn& column : statistics_columns) write_column_head(out, view, column);
  out.text(
      "\t\t\t\t\t\t<th>Chart</th>\n"
      "\t\t\t\t\t</tr>\n"
      "\t\t\t\t</thead>\n"
      "\t\t\t\t<tbody>\n");
  for (std::size_t position = 0; position < view.players.size(); ++position)
    write_statistics_row(out, view, view.players[position], position);
  out.text(
      "\t\t\t\t</tbody>\n"
      "\t\t\t</table>\n");
}

void write_statistics_row(ResponseWriter& out, StatisticsView& view, const PlayerStatistics& record, std::size_t position) {
  // Rank 1 goes to the first sorted record.
  out.formatted("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<td>%zu</td>\n", position + 1);
  for (const StatisticsColumn& column : statistics_columns) {
    out.text("\t\t\t\t\t\t<td");
    // Only ratio cells with a zero divisor and a set no_figure_title get a title.
    if (const char* title = column.cell_title(record)) out.formatted(" title=\"%s\"", title);
    out.text(">");
    column.write_cell(out, record);
    out.text("</td>\n");
  }
  out.text("\t\t\t\t\t\t<td><a href=\"?page=chart");
  write_period_link(out, view.filter);
  out.text("&amp;player=");
  write_url_encoded(out, record.name);
  out.text("\" target=\"_blank\">Open</a></td>\n\t\t\t\t\t</tr>\n");
}

void write_url_encoded(ResponseWriter& out, std::string_view name) {
  for (char c : name) {
    // Each other byte goes through unsigned char so that bytes above 0x7F print as two hex digits:
    // a space becomes %20, and the UTF-8 bytes of "é" become %C3%A9.
    if (is_unreserved(c)) out.character(c);
    else out.formatted("%%%.2X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  }
}

}  // namespace oche
