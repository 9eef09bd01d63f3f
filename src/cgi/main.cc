// Oche answers one CGI request per process: the web server hands over the
// request in the environment and on standard input and relays what is written
// to standard output.
#include "cgi/page_table.h"
#include "platform/env.h"

int main() { return oche::run_request(oche::process_env(), oche::page_table()); }
