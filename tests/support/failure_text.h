// Reads the outcome of a request failure back from the program's output, so
// that tables of cases can name the expected failure as "400 <detail>".
#pragma once

#include <string>

namespace oche::testing {

// "<status> <detail>" of the error page or of the appended one-line form at
// the end of `output`; empty when the output shows no failure.
std::string failure_text(const std::string& output);

}  // namespace oche::testing
