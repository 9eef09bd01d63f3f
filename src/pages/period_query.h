// The period filter of the statistics and chart pages as the web sees it: read
// from the query, and written back into labels and page links.
#pragma once

#include <cstdint>

#include "cgi/form.h"
#include "cgi/response.h"
#include "records/calendar.h"
#include "records/period.h"

namespace oche {

// Reads "scope" (absent: total) and, for another scope, "index" (absent: -1).
// Ends the request with 400 "Unknown scope for filtering" or "Invalid index
// for filtering".
PeriodFilter parse_period_filter(const FormData& query);

// Writes the label of the period of `scope` that begins at `start`: 2020,
// Jan 2020, W2, 2020 (Jan 6, 2020), Jan 12, 2020; nothing for total. A failed
// conversion ends the request with 500 "Failed to convert date".
void write_period_label(ResponseWriter& out, Calendar& calendar, Scope scope, std::int64_t start);

// Writes the filter's link parameters for a page link inside an attribute:
// "&amp;scope=week&amp;index=3"; nothing for total, no index when it is -1.
void write_period_link(ResponseWriter& out, const PeriodFilter& filter);

}  // namespace oche
