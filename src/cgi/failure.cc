#include "cgi/failure.h"

#include <cstdio>
#include <cstdlib>

#include "cgi/response.h"

namespace oche {
namespace {

struct ErrorInfo {
  int status;
  const char* reason;
  const char* detail;
};

void write_error_title(ErrorInfo& error) { write_formatted("%d - %s", error.status, error.reason); }

void write_error_head(ErrorInfo&) { write_common_links(); }

void write_error_body(ErrorInfo& error) {
  write_formatted("\t\t<div class=\"error\">\n\t\t\t<h1>- %d -</h1>\n\t\t\t<h2>%s</h2>\n\t\t\t<h3>%s</h3>\n\t\t</div>\n",
                  error.status, error.reason, error.detail);
}

}  // namespace

void fail_request(int status, const char* reason, const char* detail) {
  if (output_started()) {
    // Part of a response is out already: append one line and do not check it,
    // so that a failure while reporting a failure cannot loop.
    std::fprintf(stdout, "%d - %s (%s)", status, reason, detail);
    std::exit(1);
  }
  write_status_header(status, reason);
  write_content_type_header();
  end_headers();
  ErrorInfo error{status, reason, detail};
  write_document(write_error_title, write_error_head, write_error_body, error);
  // exit() flushes standard output; the status is 1 whether or not that works.
  std::exit(1);
}

void fail_bad_request(const char* detail) { fail_request(400, "Bad Request", detail); }

void fail_not_found() { fail_request(404, "Not Found", "The requested page does not exist"); }

void fail_internal(const char* detail) { fail_request(500, "Internal Server Error", detail); }

}  // namespace oche
