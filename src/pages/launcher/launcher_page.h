// The launcher, the default page: the settings form of a new game. A form
// that comes back valid starts the darts application; an invalid one comes
// back with its invalid fields marked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cgi/page_table.h"
#include "cgi/response.h"
#include "pages/launcher/validation.h"

namespace oche {

// The start button's class: not yet submitted, application started, some
// field invalid.
constexpr const char* kStartButton = " class=\"button\"";
constexpr const char* kStartButtonSuccess = " class=\"button-success\"";
constexpr const char* kStartButtonFailure = " class=\"button-failure\"";

// The longest body a launcher form can need with room to spare: twelve fields
// of at most a few escaped bytes each. Longer bodies are refused unread.
constexpr std::size_t kMaxRequestBody = 8192;

// The page handler. Ignores the query; reads the form body, CONTENT_LENGTH
// bytes of it. Without CONTENT_LENGTH, a GET or HEAD request has no body; any
// other request ends with 500 "Required environment variable does not
// exist". A length that is not a plain decimal number ends with 400 "Invalid
// content length", one above kMaxRequestBody with 413 "Request body too
// large", before anything is read. A form from another site ends with 403.
void handle_launcher_page(Request& request);

// The request body as the form decoder reads it: a zero byte in it ends the
// text. Reads only as much as arrives, so memory never exceeds what was sent.
std::string read_request_body(Env& env);

// Whether the request comes from a page of this site: its Origin header, or
// without one its Referer, names the host the request was sent to. A request
// with neither (curl, old browsers) counts as one. A submitted form from
// elsewhere is refused with 403 "Cross-site request refused".
bool is_same_site_request(Env& env);

// `authority` ("host:port", lower case) without the port when it is the
// default port of `scheme` ("http://" or "https://").
std::string without_default_port(std::string authority, std::string_view scheme);

// Writes the whole response: the form with the flagged fields marked and the
// start button of the given class (one of the kStartButton texts). The form
// never shows submitted values, only its defaults.
void write_launcher_page(ResponseWriter& out, const InvalidFields& invalid, const char* button_class);

struct LauncherForm {
  const InvalidFields& invalid;
  const char* button_class;
};

// The form inside the content division.
void write_launcher_form(ResponseWriter& out, const LauncherForm& form);

}  // namespace oche
