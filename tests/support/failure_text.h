// Reads the outcome of a request failure back, so that tables of cases can
// name the expected failure as "400 <detail>".
#pragma once

#include <functional>
#include <string>

#include "cgi/failure.h"

namespace oche::testing {

// "<status> <detail>" of the error page or of the appended one-line form at
// the end of `output`; empty when the output shows no failure.
std::string failure_text(const std::string& output);

// "<status> <detail>" of `failure`.
std::string failure_text(const RequestFailure& failure);

// Runs `body` and returns what it produced, or "<status> <detail>" when it
// ended the request.
std::string result_or_failure(const std::function<std::string()>& body);

}  // namespace oche::testing
