// Runs the built CGI program as a web server would: a chosen working
// directory, an environment of only the given variables, the body on standard
// input, and standard output collected.
//
// A Windows program writes every "\n" as CR LF; its output is given back with
// each CR LF folded to "\n", which undoes exactly that, so that the same tests
// read the same bytes on every platform. Under wine, one process tree runs in
// one zone (see cmake/wine-run.sh): a request for another TZ fails the test.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace oche::testing {

struct CgiRequest {
  std::map<std::string, std::string> environment;  // QUERY_STRING, CONTENT_LENGTH, TZ, ...
  std::string body;
  std::string directory = ".";
  bool failing_output = false;  // standard output refuses every write
  bool reader_gone = false;     // standard output is a pipe that nobody reads any more
};

struct CgiResult {
  std::string output;
  std::string raw_output;  // as written, before CR LF was folded
  int exit_status = -1;    // -1 when the program did not exit normally
};

CgiResult run_cgi(const CgiRequest& request);

// As run_cgi, but runs `command` (a program path and its arguments) in place
// of the program under test: a built program of another build, or one behind
// a wrapper such as cmake/wine-run.sh. The environment is still only the
// request's. POSIX test programs only.
CgiResult run_cgi_command(const std::vector<std::string>& command, const CgiRequest& request);

// A request with QUERY_STRING set to `query`, run in `directory` with TZ set to
// the zone the test data was recorded in.
CgiResult run_query(const std::string& query, const std::string& directory = ".",
                    const std::string& time_zone = "Europe/Berlin");

// The path of the program under test.
std::string cgi_program();

}  // namespace oche::testing
