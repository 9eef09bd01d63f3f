// The one way a request ends in error. A check that fails anywhere in the web
// layer throws a RequestFailure; run_request() (page_table.h) catches it and
// writes it in the form that still fits what has been sent: a whole error
// page before any output, one appended line after. The request then ends
// with exit status 1. Detail messages are fixed texts without markup.
#pragma once

namespace oche {

class ResponseWriter;

struct RequestFailure {
  int status;
  const char* reason;
  const char* detail;
};

[[noreturn]] void fail_request(int status, const char* reason, const char* detail);

// 400: what the client sent is wrong (query, form body, body length).
[[noreturn]] void fail_bad_request(const char* detail);

// 404: the page name is not in the page table.
[[noreturn]] void fail_not_found();

// 500: everything else (environment, data files, memory, output, launching).
[[noreturn]] void fail_internal(const char* detail);

// Writes `failure` to `out`: the error page when nothing was written yet,
// else the one-line form, which is not checked, so that a failure while
// reporting a failure cannot loop.
void write_failure(ResponseWriter& out, const RequestFailure& failure);

}  // namespace oche
