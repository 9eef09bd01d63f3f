// Runs the built CGI program as a web server would: a chosen working
// directory, an environment of only the given variables, the body on standard
// input, and standard output collected.
#pragma once

#include <map>
#include <string>

namespace oche::testing {

struct CgiRequest {
  std::map<std::string, std::string> environment;  // QUERY_STRING, CONTENT_LENGTH, TZ, ...
  std::string body;
  std::string directory = ".";
  std::string output_file;  // when set, standard output goes to this file instead
  bool reader_gone = false;  // standard output is a pipe that nobody reads any more
};

struct CgiResult {
  std::string output;
  int exit_status = -1;  // -1 when the program did not exit normally
};

CgiResult run_cgi(const CgiRequest& request);

// A request with QUERY_STRING set to `query`, run in `directory` with TZ set to
// the zone the test data was recorded in.
CgiResult run_query(const std::string& query, const std::string& directory = ".",
                    const std::string& time_zone = "Europe/Berlin");

// The path of the program under test.
std::string cgi_program();

}  // namespace oche::testing
