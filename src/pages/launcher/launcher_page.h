// The launcher, the default page: the settings form of a new game. A form
// that comes back valid starts the darts application; an invalid one comes
// back with its invalid fields marked.
#pragma once

#include "cgi/form.h"
#include "pages/launcher/validation.h"

namespace oche {

// The start button's class: not yet submitted, application started, some
// field invalid.
constexpr const char* kStartButton = " class=\"button\"";
constexpr const char* kStartButtonSuccess = " class=\"button-success\"";
constexpr const char* kStartButtonFailure = " class=\"button-failure\"";

// The page handler. Ignores the query; reads the form body from standard input,
// CONTENT_LENGTH bytes of it. Without CONTENT_LENGTH, a GET or HEAD request
// has no body; any other request ends with 500 "Required environment variable
// does not exist". A length that is not a plain decimal number, or too large
// to hold, ends with 400 "Invalid content length".
void handle_launcher_page(const FormData& query);

// Writes the whole response: the form with the flagged fields marked and the
// start button of the given class (one of the kStartButton texts). The form
// never shows submitted values, only its defaults.
void write_launcher_page(const InvalidFields& invalid, const char* button_class);

struct LauncherForm {
  const InvalidFields& invalid;
  const char* button_class;
};

// The form inside the content division.
void write_launcher_form(const LauncherForm& form);

}  // namespace oche
