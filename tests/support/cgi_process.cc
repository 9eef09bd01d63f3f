/*
 * Gives the path from the OCHE_CGI_PROGRAM macro, and builds the requests that run_query sends
 * through run_cgi.
 */
#include "support/cgi_process.h"

namespace oche::testing {

std::string cgi_program() { return OCHE_CGI_PROGRAM; }

CgiResult run_query(const std::string& query, const std::string& directory, const std::string& time_zone) {
  CgiRequest request;
  request.environment["QUERY_STRING"] = query;
  request.environment["TZ"] = time_zone;
  request.directory = directory;
  return run_cgi(request);
}

}  // namespace oche::testing
