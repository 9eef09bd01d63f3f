/*
 * Turns a RequestFailure into output. The fail_ functions each throw one with a fixed status and
 * reason. write_failure renders it either as a whole error page, built by write_document from the
 * three callbacks below, or, once output has begun, through append_unchecked.
 */
#include "cgi/failure.h"

#include "cgi/response.h"

namespace oche {
namespace {

void write_error_title(ResponseWriter& out, const RequestFailure& error) {
  out.formatted("%d - %s", error.status, error.reason);
}

void write_error_head(ResponseWriter& out, const RequestFailure&) { write_common_links(out); }

void write_error_body(ResponseWriter& out, const RequestFailure& error) {
  out.formatted("\t\t<div class=\"error\">\n\t\t\t<h1>- %d -</h1>\n\t\t\t<h2>%s</h2>\n\t\t\t<h3>%s</h3>\n\t\t</div>\n",
                error.status, error.reason, error.detail);
}

}  // namespace

// Every fail_ helper ends in this throw, which is what lets them be [[noreturn]]: callers need no
// return after a failed check.
void fail_request(int status, const char* reason, const char* detail) { throw RequestFailure{status, reason, detail}; }

void fail_bad_request(const char* detail) { fail_request(400, "Bad Request", detail); }

void fail_not_found() { fail_request(404, "Not Found", "The requested page does not exist"); }

void fail_internal(const char* detail) { fail_request(500, "Internal Server Error", detail); }

void write_failure(ResponseWriter& out, const RequestFailure& failure) {
  // Once bytes have gone out, a status header or second document would land inside the page, so
  // the failure is only appended.
  if (out.started()) {
    out.append_unchecked(failure);
    return;
  }
  // If sending the error page itself fails, the second failure is appended rather than rethrown.
  try {
    write_status_header(out, failure.status, failure.reason);
    write_content_type_header(out);
    end_headers(out);
    write_document(out, write_error_title, write_error_head, write_error_body, failure);
    out.finish();
  } catch (const RequestFailure& lost) {
    // The error page itself could not be sent: nothing more can reach the client.
    out.append_unchecked(lost);
  }
}

}  // namespace oche
