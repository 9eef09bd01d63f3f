// The page table and the handling of one request: decoding the query,
// dispatching to the page, and the one funnel through which every failure
// becomes its error page and exit status.
#pragma once

#include <span>
#include <string_view>

#include "cgi/form.h"
#include "cgi/response.h"

namespace oche {

class Env;

// What a page handler works with. All of it lives for the whole request.
struct Request {
  Env& env;              // every other contact with the surroundings
  const FormData& query;  // the decoded query string; pages keep views into it
  ResponseWriter& out;   // the response
};

// Writes the complete response, or ends the request by throwing through the
// request failure (failure.h). Never reports an error otherwise.
using PageHandler = void (*)(Request& request);

struct PageEntry {
  std::string_view name;
  PageHandler handler;
  std::string_view navigation_label;  // empty: the page is not in the navigation bar
  const char* stylesheet;             // linked after the common links
  const char* script;                 // linked last; nullptr for none
};

// The pages in the order they are searched and listed in the navigation bar.
std::span<const PageEntry> page_table();

// Writes the head lines of the page named `name`: the common links, its style
// sheet and its script.
void write_page_head(ResponseWriter& out, std::string_view name);

// Handles one request from `env`: reads QUERY_STRING, decodes it, runs the
// handler of the page named by "page" ("launcher" when absent) from `pages`,
// and sends the response. Returns the exit status of the request: 0 when the
// whole response went out, 1 when it failed, in which case the failure was
// written as far as the response still allowed.
int run_request(Env& env, std::span<const PageEntry> pages);

}  // namespace oche
