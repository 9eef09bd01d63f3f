/*
 * Builds the player page. The handler loads the store, reads the player and the period filter, and
 * fills a PlayerView with period entries and per-period counts. It adds the figures over all
 * games, the figures of the selected period and the trend. write_player_content then writes the
 * heading, the filter form, the figures table, the best-game table and an SVG trend chart. The two
 * tables share their columns: the selected period first when there is one, then all games. Every
 * step that can end the request with a 400 or 500 runs before the headers are written. The store
 * is released only after the document, because the view refers to its games.
 */
#include "pages/player/player_page.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "cgi/failure.h"
#include "pages/load_records.h"
#include "pages/period_query.h"

namespace oche {
namespace {

constexpr const char* kUnknownPlayer = "Unknown player name";

// One row of the figures table: its heading, the heading's tooltip with the
// figure's definition, and the writer of one cell.
struct FigureRow {
  const char* label;
  const char* definition;
  void (*write)(ResponseWriter& out, const PlayerFigures& figures);
};

void write_average(ResponseWriter& out, const DartTotals& totals) {
  if (const std::optional<double> average = totals.average()) out.formatted("%.2f", *average);
  else out.text("-");
}

// Each entry is one table row. Its writer prints a single cell for one column of figures, so a row
// is added or reordered here alone.
constexpr FigureRow kFigureRows[] = {
    {"Games", "Games played",
     [](ResponseWriter& out, const PlayerFigures& figures) { out.formatted("%u", figures.games_played); }},
    {"Won", "Games finished 1st",
     [](ResponseWriter& out, const PlayerFigures& figures) { out.formatted("%u", figures.games_won); }},
    {"3-dart average",
     "3 \xc3\x97 points \xc3\xb7 darts: a round counts 3 darts, a finishing round the darts it lists; a bust scores 0",
     [](ResponseWriter& out, const PlayerFigures& figures) { write_average(out, figures.all); }},
    {"First-9 average", "The 3-dart average of each game's first three rounds",
     [](ResponseWriter& out, const PlayerFigures& figures) { write_average(out, figures.first_nine); }},
    {"Checkout %", "Finishing rounds \xc3\xb7 rounds begun on a score that one round could finish",
     [](ResponseWriter& out, const PlayerFigures& figures) {
       // The percentage is followed by its counts, as in "25.0 (3/12)". With no chance at all the
       // cell shows "-".
       if (const std::optional<double> percent = figures.checkout_percent())
         out.formatted("%.1f (%u/%u)", *percent, figures.checkouts, figures.checkout_chances);
       else out.text("-");
     }},
    {"Highest checkout", "The largest score finished in one round",
     [](ResponseWriter& out, const PlayerFigures& figures) {
       // A highest checkout of 0 means the player finished no game, so "-" is shown instead.
       if (figures.highest_checkout > 0) out.formatted("%d", figures.highest_checkout);
       else out.text("-");
     }},
    {"100+", "Rounds of 100 to 139 points",
     [](ResponseWriter& out, const PlayerFigures& figures) { out.formatted("%u", figures.scores_100); }},
    {"140+", "Rounds of 140 to 179 points",
     [](ResponseWriter& out, const PlayerFigures& figures) { out.formatted("%u", figures.scores_140); }},
    {"180", "Rounds of 180 points",
     [](ResponseWriter& out, const PlayerFigures& figures) { out.formatted("%u", figures.scores_180); }},
    {"Darts", "Darts thrown",
     [](ResponseWriter& out, const PlayerFigures& figures) {
       out.formatted("%llu", static_cast<unsigned long long>(figures.all.darts));
     }},
};

// The player's games in each period; `periods` are in time order like `games`.
std::vector<std::uint32_t> count_player_games(std::span<const PeriodEntry> periods, std::span<const Game> games,
                                              std::string_view name) {
  // Both lists are in time order, so a single forward walk merges them. A game that starts before
  // the current period's start fails contains and is skipped.
  std::vector<std::uint32_t> counts(periods.size());
  std::size_t period = 0;
  for (const Game& game : games) {
    while (period < periods.size() && game.start_time >= periods[period].period.end) ++period;
    if (period == periods.size()) break;
    // plays_in is given a one-game span so this single game is checked by the same rule as the
    // whole store.
    if (periods[period].period.contains(game.start_time) && plays_in(std::span(&game, 1), name)) ++counts[period];
  }
  return counts;
}

// The figures of the chosen selection first, then those of all games.
std::vector<const PlayerFigures*> figure_columns(const PlayerView& view) {
  // The selected column comes first, so a period's figures sit next to the overall ones.
  if (view.selected) return {&*view.selected, &view.overall};
  return {&view.overall};
}

void write_column_heads(ResponseWriter& out, PlayerView& view) {
  // The period heading appears only when an index picked a period, matching the columns from
  // figure_columns.
  if (view.period) {
    out.text("\t\t\t\t\t\t<th>");
    write_period_label(out, view.calendar, view.filter.scope, view.period->period.start);
    out.text("</th>\n");
  }
  out.text("\t\t\t\t\t\t<th>All games</th>\n");
}

void write_figures_table(ResponseWriter& out, PlayerView& view) {
  out.text("\t\t\t<table class=\"figures\">\n\t\t\t\t<thead>\n\t\t\t\t\t<tr>\n\t\t\t\t\t\t<th></th>\n");
  write_column_heads(out, view);
  out.text("\t\t\t\t\t</tr>\n\t\t\t\t</thead>\n\t\t\t\t<tbody>\n");
  const std::vector<const PlayerFigures*> columns = figure_columns(view);
  for (const FigureRow& row : kFigureRows) {
    out.formatted("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<th title=\"%s\">%s</th>\n", row.definition, row.label);
    for (const PlayerFigures* figures : columns) {
      out.text("\t\t\t\t\t\t<td>");
      row.write(out, *figures);
      out.text("</td>\n");
    }
    out.text("\t\t\t\t\t</tr>\n");
  }
  out.text("\t\t\t\t</tbody>\n\t\t\t</table>\n");
}

// The fewest darts for `score` in `figures`, or nothing.
std::optional<std::uint64_t> best_darts(const PlayerFigures& figures, int score) {
  // A linear search is used, and a score the player never finished in this column gives nothing.
  for (const BestGame& best : figures.best_games) {
    if (best.initial_score == score) return best.darts;
  }
  return std::nullopt;
}

// One row per starting score the player finished a game of in any game, so
// that the chosen period's column shows where it has none.
void write_best_games(ResponseWriter& out, PlayerView& view) {
  // A player who finished no game gets no best-game table at all.
  if (view.overall.best_games.empty()) return;
  out.text(
      "\t\t\t<table class=\"best\">\n\t\t\t\t<thead>\n\t\t\t\t\t<tr>\n"
      "\t\t\t\t\t\t<th title=\"The fewest darts to finish a game, per starting score\">Best game</th>\n");
  write_column_heads(out, view);
  out.text("\t\t\t\t\t</tr>\n\t\t\t\t</thead>\n\t\t\t\t<tbody>\n");
  const std::vector<const PlayerFigures*> columns = figure_columns(view);
  // Rows come from the overall figures, which cover every game and so every starting score. The
  // period column can then show "-" for a score finished only outside the period.
  for (const BestGame& game : view.overall.best_games) {
    out.formatted("\t\t\t\t\t<tr>\n\t\t\t\t\t\t<th>%d</th>\n", game.initial_score);
    for (const PlayerFigures* figures : columns) {
      if (const std::optional<std::uint64_t> darts = best_darts(*figures, game.initial_score))
        out.formatted("\t\t\t\t\t\t<td>%llu darts</td>\n", static_cast<unsigned long long>(*darts));
      else out.text("\t\t\t\t\t\t<td>-</td>\n");
    }
    out.text("\t\t\t\t\t</tr>\n");
  }
  out.text("\t\t\t\t</tbody>\n\t\t\t</table>\n");
}


void write_filter_form(ResponseWriter& out, PlayerView& view) {
  out.text(
      "\t\t\t<form id=\"player\" class=\"filter\">\n"
      "\t\t\t\t<input type=\"hidden\" name=\"page\" value=\"player\">\n"
      "\t\t\t\t<input type=\"hidden\" name=\"player\" value=\"");
  // The player name comes from the query, so its quotes must not end the value attribute early.
  write_attribute_value(out, view.player);
  out.text(
      "\">\n"
      "\t\t\t\t<label for=\"scope\">Show</label>\n"
      "\t\t\t\t<select name=\"scope\">\n");
  // The options always appear in this fixed order, and write_scope_option marks the filter's own
  // scope.
  for (Scope scope : {Scope::kTotal, Scope::kYear, Scope::kMonth, Scope::kWeek, Scope::kDay})
    write_scope_option(out, scope, view.filter);
  out.text("\t\t\t\t</select>\n");
  // The index select exists only for a real period scope, since total has nothing to choose among.
  if (view.filter.scope != Scope::kTotal)
    write_period_select(out, view.calendar, view.filter, view.periods, view.period_games);
  out.text("\t\t\t</form>\n");
}

// Plot area of the trend in drawing units.
constexpr double kChartWidth = 640;
constexpr double kChartHeight = 240;
constexpr double kPlotLeft = 44;
constexpr double kPlotRight = 624;
constexpr double kPlotTop = 16;
constexpr double kPlotBottom = 204;

struct ValueScale {
  double low;
  double high;

  // low maps to the plot's bottom and high to its top. With low 40 and high 60, a value of 50
  // gives 204 - 0.5 × 188 = 110.
  double y(double value) const { return kPlotBottom - (value - low) / (high - low) * (kPlotBottom - kPlotTop); }
};

// Whole tens around every value shown, at least ten apart.
ValueScale value_scale(const Trend& trend, std::optional<double> reference) {
  // The reference seeds both ends when present. Otherwise the extreme seeds are replaced by the
  // first average.
  double low = reference.value_or(1e9), high = reference.value_or(-1e9);
  for (const TrendPoint& point : trend.points) {
    if (const std::optional<double> average = point.totals.average()) {
      low = std::min(low, *average);
      high = std::max(high, *average);
    }
  }
  // Ends are rounded outward to tens. Averages of 43.2 and 47.9 give 40 to 50. A single average of
  // 50 gives 50 to 50, which is widened to 50 to 60.
  ValueScale scale{std::floor(low / 10) * 10, std::ceil(high / 10) * 10};
  if (scale.high - scale.low < 10) scale.high = scale.low + 10;
  return scale;
}

// Periods by their start along the time axis; a single one in the middle.
double period_x(const Trend& trend, std::int64_t start) {
  // Callers reach this only with at least one point, because the chart is written only when some
  // point has darts.
  const std::int64_t first = trend.points.front().period.start;
  const std::int64_t last = trend.points.back().period.start;
  if (first == last) return (kPlotLeft + kPlotRight) / 2;
  // x is linear in the start time. With starts spanning 0 to 100, a start of 50 lands at 44 + 0.5
  // × 580 = 334.
  return kPlotLeft + static_cast<double>(start - first) / static_cast<double>(last - first) * (kPlotRight - kPlotLeft);
}

void write_axis(ResponseWriter& out, PlayerView& view, const ValueScale& scale) {
  // Only the two ends of the scale get a grid line and a value label.
  for (double value : {scale.low, scale.high}) {
    out.formatted(
        "\t\t\t\t\t<line class=\"grid\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>\n"
        "\t\t\t\t\t<text class=\"value\" x=\"%g\" y=\"%g\" dy=\"0.35em\">%g</text>\n",
        kPlotLeft, scale.y(value), kPlotRight, scale.y(value), kPlotLeft - 6, scale.y(value), value);
  }
  const Trend& trend = view.trend;
  const bool single = trend.points.size() == 1;
  // One point gets a single centred "only" label. Otherwise the first and last periods are
  // labelled at the two edges.
  out.formatted("\t\t\t\t\t<text class=\"period %s\" x=\"%g\" y=\"%g\">", single ? "only" : "first",
                period_x(trend, trend.points.front().period.start), kChartHeight - 8);
  write_period_label(out, view.calendar, trend.scope, trend.points.front().period.start);
  out.text("</text>\n");
  if (single) return;
  out.formatted("\t\t\t\t\t<text class=\"period last\" x=\"%g\" y=\"%g\">", kPlotRight, kChartHeight - 8);
  write_period_label(out, view.calendar, trend.scope, trend.points.back().period.start);
  out.text("</text>\n");
}

void write_reference(ResponseWriter& out, const ValueScale& scale, double average) {
  out.formatted(
      "\t\t\t\t\t<line class=\"overall\" x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\">"
      "<title>All games: %.2f</title></line>\n",
      kPlotLeft, scale.y(average), kPlotRight, scale.y(average), average);
}

void write_trend_points(ResponseWriter& out, PlayerView& view, const ValueScale& scale) {
  const Trend& trend = view.trend;
  out.text("\t\t\t\t\t<polyline class=\"line\" points=\"");
  bool first = true;
  for (const TrendPoint& point : trend.points) {
    const std::optional<double> average = point.totals.average();
    // Points without darts are skipped in both the line and the dots. The first flag keeps the
    // points list free of a leading space.
    if (!average) continue;
    out.formatted("%s%.1f,%.1f", first ? "" : " ", period_x(trend, point.period.start), scale.y(*average));
    first = false;
  }
  out.text("\"/>\n");
  for (const TrendPoint& point : trend.points) {
    const std::optional<double> average = point.totals.average();
    if (!average) continue;
    out.formatted("\t\t\t\t\t<circle class=\"point\" cx=\"%.1f\" cy=\"%.1f\" r=\"4\"><title>",
                  period_x(trend, point.period.start), scale.y(*average));
    write_period_label(out, view.calendar, trend.scope, point.period.start);
    // The tooltip pluralizes the game count, as in "(1 game)" and "(2 games)".
    out.formatted(": %.2f (%u game%s)</title></circle>\n", *average, point.games, point.games == 1 ? "" : "s");
  }
}

}  // namespace

void handle_player_page(Request& request) {
  const FormData& query = request.query;
  ResponseWriter& out = request.out;
  Calendar calendar(request.env);
  // Lives until the page is written: the figures refer to its games.
  GameStore store = load_records(request.env, calendar);
  const std::optional<std::string_view> player = find_form_value(query, "player");
  // The store is loaded before this check, so a load fault is reported as a 500 even when the
  // player parameter is also missing.
  if (!player) fail_bad_request("Missing parameter for player name");
  PlayerView view{.calendar = calendar, .player = *player, .filter = parse_period_filter(query)};
  // Periods are built only for a real scope and a non-empty store. Otherwise the list stays empty
  // and any index fails in select_period.
  if (view.filter.scope != Scope::kTotal && !store.games.empty())
    view.periods = build_period_entries(calendar, store.games, view.filter.scope);
  view.period = select_period(view.periods, view.filter);
  // The unknown-player 400 comes after the filter checks, so a bad scope or index is reported
  // first.
  if (!plays_in(store.games, view.player)) fail_bad_request(kUnknownPlayer);

  view.period_games = count_player_games(view.periods, store.games, view.player);
  view.overall = collect_player_figures(store.games, view.player, std::nullopt);
  std::optional<Period> selection;
  if (view.period) {
    selection = view.period->period;
    // The selected column gets figures only when an index picked a period.
    view.selected = collect_player_figures(store.games, view.player, selection);
  }
  // The trend covers the selected period when there is one, and all games otherwise.
  view.trend = collect_trend(calendar, store.games, view.player, selection);

  // Headers follow every step that can end the request, so a failure is never written after a 200
  // has begun.
  write_content_type_header(out);
  end_headers(out);
  write_document(out, write_player_title, write_player_head, write_player_body, view);
  release_game_store(store);
}

void write_player_title(ResponseWriter& out, PlayerView& view) {
  out.text("Player - ");
  if (view.period) {
    write_period_label(out, view.calendar, view.filter.scope, view.period->period.start);
    out.text(" - ");
  }
  out.escaped(view.player);
}

void write_player_head(ResponseWriter& out, PlayerView&) {
  write_page_head(out, "player");
  // The filter form works as the statistics page's does.
  write_script(out, "resources/filtering.js");
}

void write_player_body(ResponseWriter& out, PlayerView& view) {
  write_navigation(out, "player", write_player_content, view);
}

void write_player_content(ResponseWriter& out, PlayerView& view) {
  out.text("\t\t\t<h1>");
  out.escaped(view.player);
  out.text("</h1>\n");
  write_filter_form(out, view);
  // The note explains an all-zero period column, which happens when the chosen period holds no
  // game of this player.
  if (view.selected && view.selected->games_played == 0)
    out.text("\t\t\t<p class=\"note\">No game of the player in this period</p>\n");
  write_figures_table(out, view);
  write_best_games(out, view);
  write_trend_chart(out, view);
}

void write_trend_chart(ResponseWriter& out, PlayerView& view) {
  const Trend& trend = view.trend;
  const bool any = std::any_of(trend.points.begin(), trend.points.end(),
                               [](const TrendPoint& point) { return point.totals.darts > 0; });
  // A chart with no darts in any point would have nothing to plot, so none is written.
  if (!any) return;
  // The overall average is drawn as a dashed reference and also widens the scale so that its line
  // stays inside the plot.
  const std::optional<double> reference = view.overall.all.average();
  const ValueScale scale = value_scale(trend, reference);
  out.formatted(
      "\t\t\t<figure class=\"trend\">\n"
      "\t\t\t\t<figcaption>3-dart average per %s; dashed: over all games</figcaption>\n"
      "\t\t\t\t<svg viewBox=\"0 0 %g %g\" role=\"img\" aria-label=\"3-dart average per %s\">\n",
      trend.scope == Scope::kWeek ? "week" : "month", kChartWidth, kChartHeight,
      trend.scope == Scope::kWeek ? "week" : "month");
  write_axis(out, view, scale);
  if (reference) write_reference(out, scale, *reference);
  write_trend_points(out, view, scale);
  out.text("\t\t\t\t</svg>\n\t\t\t</figure>\n");
}

void write_attribute_value(ResponseWriter& out, std::string_view text) {
  while (!text.empty()) {
    // Each quote splits the text. The part before it goes through escaped and the quote itself is
    // written as &quot;, so a"b becomes a, &quot;, b.
    const std::size_t quote = text.find('"');
    out.escaped(text.substr(0, quote));
    if (quote == std::string_view::npos) return;
    out.text("&quot;");
    text.remove_prefix(quote + 1);
  }
}

}  // namespace oche
