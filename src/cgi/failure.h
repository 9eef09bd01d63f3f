// The one way a request ends in error. Each function writes the error in the
// form that still fits what has been sent (a whole error page before any
// output, one appended line after) and ends the process with exit status 1.
// None of them returns. Detail messages are fixed texts without markup.
#pragma once

namespace oche {

[[noreturn]] void fail_request(int status, const char* reason, const char* detail);

// 400: what the client sent is wrong (query, form body, body length).
[[noreturn]] void fail_bad_request(const char* detail);

// 404: the page name is not in the page table.
[[noreturn]] void fail_not_found();

// 500: everything else (environment, data files, memory, output, launching).
[[noreturn]] void fail_internal(const char* detail);

}  // namespace oche
