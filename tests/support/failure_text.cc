/*
 * Turns a failed request into "<status> <detail>", read from a CGI error page, from its one-line
 * form, or from a thrown RequestFailure, so that tables of cases compare failures as plain text.
 */
#include "support/failure_text.h"

#include <regex>

namespace oche::testing {

std::string failure_text(const std::string& output) {
  // Example: "Status: 400 Bad Request\n...<h3>no game</h3>" yields "400 no game".
  static const std::regex page("Status: (\\d{3}) [^\\n]*\\n[\\s\\S]*<h3>([^<]*)</h3>");
  static const std::regex line("(\\d{3}) - [A-Za-z ]+ \\(([^()]*)\\)$");
  std::smatch match;
  if (std::regex_search(output, match, page) || std::regex_search(output, match, line))
    return match[1].str() + " " + match[2].str();
  return "";
}

std::string failure_text(const RequestFailure& failure) {
  return std::to_string(failure.status) + " " + failure.detail;
}

std::string result_or_failure(const std::function<std::string()>& body) {
  try {
    return body();
  } catch (const RequestFailure& failure) {
    return failure_text(failure);
  }
}

}  // namespace oche::testing
