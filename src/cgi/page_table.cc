#include "cgi/page_table.h"

#include <array>
#include <cstdlib>

#include "cgi/failure.h"
#include "cgi/response.h"
#include "pages/chart/chart_page.h"
#include "pages/history/history_page.h"
#include "pages/launcher/launcher_page.h"
#include "pages/statistics/statistics_page.h"

namespace oche {
namespace {

constexpr std::array kPages{
    PageEntry{"launcher", handle_launcher_page},
    PageEntry{"history", handle_history_page},
    PageEntry{"statistics", handle_statistics_page},
    PageEntry{"chart", handle_chart_page},
};

}  // namespace

std::span<const PageEntry> page_table() { return kPages; }

void handle_request(std::span<const PageEntry> pages) {
  const char* query_string = std::getenv("QUERY_STRING");
  if (query_string == nullptr) fail_internal("Required environment variable does not exist");
  const FormData query = parse_form_data(query_string);
  const std::string_view name = find_form_value(query, "page").value_or("launcher");
  for (const PageEntry& page : pages) {
    if (page.name == name) {
      page.handler(query);
      finish_response();
      return;
    }
  }
  fail_not_found();
}

}  // namespace oche
