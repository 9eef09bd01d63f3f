/*
 * Turns the "scope" and "index" query parameters into a PeriodFilter and lists the periods a scope
 * can select. It also writes those periods back out as labels, select options and link parameters.
 * build_period_entries walks the games in time order through a PeriodNumbering, and select_period
 * picks the filter's entry from that list by position. A bad query ends the request with a 400,
 * and a date the calendar cannot convert ends it with a 500.
 */
#include "pages/period_query.h"

#include "cgi/failure.h"
#include "cgi/response.h"

namespace oche {
namespace {

[[noreturn]] void fail_date() { fail_internal("Failed to convert date"); }

LocalDateTime local_or_fail(Calendar& calendar, std::int64_t time) {
  std::optional<LocalDateTime> local = calendar.local_time(time);
  if (!local) fail_date();
  return *local;
}

}  // namespace

PeriodFilter parse_period_filter(const FormData& query) {
  PeriodFilter filter;
  std::optional<std::string_view> scope = find_form_value(query, "scope");
  if (!scope) return filter;
  std::size_t named = 1;  // "total" is not a value the query may give
  while (named < scope_names.size() && scope_names[named] != *scope) ++named;
  // Any value missing from scope_names past the first entry, including "total" itself, is rejected
  // with a 400.
  if (named == scope_names.size()) fail_bad_request("Unknown scope for filtering");
  // A name's position in scope_names is taken as its Scope value. "week" found at position k
  // becomes the Scope numbered k.
  filter.scope = static_cast<Scope>(named);

  std::optional<std::string_view> index = find_form_value(query, "index");
  if (!index) return filter;
  std::optional<int> number = parse_decimal(*index, 8);
  // Text that parse_decimal rejects ends the request with a 400, and so does a negative number. An
  // absent index stays -1.
  if (!number || *number < 0) fail_bad_request("Invalid index for filtering");
  filter.index = *number;
  return filter;
}

std::vector<PeriodEntry> build_period_entries(Calendar& calendar, std::span<const Game> games, Scope scope) {
  std::vector<PeriodEntry> entries;
  PeriodNumbering numbering(calendar, scope);
  for (const Game& game : games) {
    // A game that opens a new period starts an entry with count 0. Every game then adds one to the
    // entry last opened, so two games on one day under the day scope give one entry counting 2.
    if (numbering.opens_period(game.start_time)) {
      if (!numbering.open(game.start_time)) fail_date();
      entries.push_back({numbering.current(), 0});
    }
    ++entries.back().game_count;
  }
  return entries;
}

std::optional<PeriodEntry> select_period(std::span<const PeriodEntry> periods, const PeriodFilter& filter) {
  if (filter.index < 0) return std::nullopt;
  // An index equal to the entry count is already one past the last entry. With an empty list,
  // every index ends with this 400.
  if (static_cast<std::size_t>(filter.index) >= periods.size()) fail_bad_request("Index for filtering out of range");
  return periods[filter.index];
}

void write_period_label(ResponseWriter& out, Calendar& calendar, Scope scope, std::int64_t start) {
  // The total scope covers everything, so it has no label.
  if (scope == Scope::kTotal) return;
  const LocalDateTime s = local_or_fail(calendar, start);
  switch (scope) {
    case Scope::kYear:
      out.formatted("%d", s.year);
      break;
    case Scope::kMonth:
      out.formatted("%s %d", month_names[s.month].data(), s.year);
      break;
    case Scope::kWeek: {
      // The Thursday of the week names its ISO week and week-based year.
      LocalDateTime thursday = s;
      // The code reads year and year_day of the shifted day only after make_time succeeds. For
      // Monday Jan 6, 2020, the Thursday is Jan 9, year_day 8, and 8 / 7 + 1 gives W2.
      thursday.day = s.day + 4 - s.weekday;
      if (!calendar.make_time(thursday)) fail_date();
      out.formatted("W%d, %d (%s %d, %d)", thursday.year_day / 7 + 1, thursday.year, month_names[s.month].data(), s.day,
                      s.year);
      break;
    }
    default:
      // Any scope not handled above, which leaves day, is labelled by its full date.
      out.formatted("%s %d, %d", month_names[s.month].data(), s.day, s.year);
  }
}

void write_period_select(ResponseWriter& out, Calendar& calendar, const PeriodFilter& filter,
                         std::span<const PeriodEntry> periods, std::span<const std::uint32_t> counts) {
  out.text(
      "\t\t\t\t<label for=\"index\">of</label>\n"
      "\t\t\t\t<select name=\"index\">\n"
      "\t\t\t\t\t<option>- select -</option>\n");
  for (std::size_t k = 0; k < periods.size(); ++k) {
    // An index of -1 marks no option, so the "- select -" placeholder stays chosen.
    const bool selected = filter.index >= 0 && static_cast<std::size_t>(filter.index) == k;
    out.formatted("\t\t\t\t\t<option value=\"%zu\"%s>", k, selected ? " selected" : "");
    write_period_label(out, calendar, filter.scope, periods[k].period.start);
    // counts runs parallel to periods, so counts[k] belongs to option k.
    out.formatted(" [%u]</option>\n", counts[k]);
  }
  out.text("\t\t\t\t</select>\n");
}

void write_period_link(ResponseWriter& out, const PeriodFilter& filter) {
  // Total writes no parameters, since an absent scope already means total.
  if (filter.scope == Scope::kTotal) return;
  out.text("&amp;scope=");
  out.text(scope_names[static_cast<std::size_t>(filter.scope)]);
  if (filter.index >= 0) out.formatted("&amp;index=%d", filter.index);
}

}  // namespace oche
