// The page table and the dispatch of one request to its page.
#pragma once

#include <span>
#include <string_view>

#include "cgi/form.h"

namespace oche {

// Writes the complete response for the decoded query, or ends the request
// through the request failure. Never reports an error to its caller.
using PageHandler = void (*)(const FormData& query);

struct PageEntry {
  std::string_view name;
  PageHandler handler;
};

// The pages in the order they are searched.
std::span<const PageEntry> page_table();

// Reads QUERY_STRING, decodes it, runs the handler of the page named by
// "page" ("launcher" when absent) from `pages`, and flushes the response.
// Returns only when the whole response went out; every failure ends the process.
void handle_request(std::span<const PageEntry> pages);

}  // namespace oche
