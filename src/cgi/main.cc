// Oche answers one CGI request per process: the web server hands over the
// request in the environment and on standard input and relays what is written
// to standard output.
#include <new>

#include "cgi/failure.h"
#include "cgi/page_table.h"
#include "cgi/response.h"

int main() {
  oche::start_response_output();
  try {
    oche::handle_request(oche::page_table());
  } catch (const std::bad_alloc&) {
    oche::fail_internal("Failed to allocate memory");
  }
  return 0;
}
