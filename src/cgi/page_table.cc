/*
 * Routes one request. handle reads QUERY_STRING, decodes it, picks a PageEntry by the "page" key
 * and runs its handler. run_request wraps this so that every RequestFailure or allocation failure
 * is written out and gives exit status 1. kPages also supplies each page's style sheet and script
 * to write_page_head.
 */
#include "cgi/page_table.h"

#include <array>
#include <new>
#include <optional>

#include "cgi/failure.h"
#include "pages/chart/chart_page.h"
#include "pages/history/history_page.h"
#include "pages/launcher/launcher_page.h"
#include "pages/live/live_page.h"
#include "pages/player/player_page.h"
#include "pages/statistics/statistics_page.h"
#include "platform/env.h"

namespace oche {
namespace {

// find_page returns the first entry whose name matches, so the order here is the search order.
constexpr std::array kPages{
    PageEntry{"launcher", handle_launcher_page, "Launcher", "resources/launcher.css", "resources/launcher.js"},
    PageEntry{"history", handle_history_page, "History", "resources/history.css", "resources/filtering.js"},
    PageEntry{"statistics", handle_statistics_page, "Statistics", "resources/statistics.css",
              "resources/filtering.js"},
    PageEntry{"chart", handle_chart_page, "", "resources/chart.css", "resources/chart.js"},
    // Not in the navigation bar, whose bytes the four pages above keep: their
    // scripts link to these two.
    PageEntry{"live", handle_live_page, "", "resources/live.css", "resources/live.js"},
    PageEntry{"player", handle_player_page, "", "resources/player.css", "resources/player.js"},
};

const PageEntry& find_page(std::span<const PageEntry> pages, std::string_view name) {
  for (const PageEntry& page : pages) {
    if (page.name == name) return page;
  }
  // An unknown name such as page=foo throws 404 here; the loop never falls through to a return.
  fail_not_found();
}

void handle(Env& env, std::span<const PageEntry> pages, ResponseWriter& out) {
  const std::optional<std::string_view> query_string = env.variable("QUERY_STRING");
  // An unset QUERY_STRING is a fault of the surroundings, so it gives 500. An empty one decodes to
  // no pairs and shows the launcher.
  if (!query_string) fail_internal("Required environment variable does not exist");
  const FormData query = parse_form_data(*query_string);
  // A missing "page" key selects "launcher". A repeated one fails with 400 inside find_form_value.
  const PageEntry& page = find_page(pages, find_form_value(query, "page").value_or("launcher"));
  Request request{env, query, out};
  page.handler(request);
  // finish runs inside run_request's try, so a RequestFailure while sending the rest still becomes
  // exit status 1.
  out.finish();
}

}  // namespace

std::span<const PageEntry> page_table() { return kPages; }

void write_page_head(ResponseWriter& out, std::string_view name) {
  write_common_links(out);
  // Searches the fixed kPages, not the span given to run_request. A name that is not in it gets
  // only the common links.
  for (const PageEntry& page : kPages) {
    if (page.name != name) continue;
    write_stylesheet(out, page.stylesheet);
    if (page.script != nullptr) write_script(out, page.script);
  }
}

int run_request(Env& env, std::span<const PageEntry> pages) {
  ResponseWriter out(env);
  try {
    handle(env, pages, out);
    // Returns 0 only when handle returned, meaning the handler and out.finish both completed.
    return 0;
  } catch (const RequestFailure& failure) {
    write_failure(out, failure);
  } catch (const std::bad_alloc&) {
    // Allocation failure carries no RequestFailure, so a 500 with a fixed detail is built here.
    write_failure(out, {500, "Internal Server Error", "Failed to allocate memory"});
  }
  return 1;
}

}  // namespace oche
