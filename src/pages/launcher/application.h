// Starting the darts application, "Vantor.exe", from the working directory
// with the game's settings on its command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oche {

class Env;

// The options for the darts application, in order: "-cp" and the port, "-do",
// "-s" and the score text, then "-p" and a name per player; each group only
// when it applies, so at most 23 texts. The views point into the request's
// FormData or at fixed option names.
using ArgumentList = std::vector<std::string_view>;

// Appends `argument` to `command_line` so that the Windows command-line
// splitting gives it back unchanged: in double quotes when it is empty or
// holds white space, and with the backslashes before a double quote doubled
// and the quote escaped.
void quote_argument(std::string& command_line, std::string_view argument);

// The number of characters quote_argument appends for `argument`.
std::size_t quoted_length(std::string_view argument);

// "Vantor" followed by a space and the quoted form of each argument, in a
// buffer sized exactly for it.
std::string build_command_line(const ArgumentList& arguments);

// Starts "Vantor.exe" from the working directory with the command line of
// `arguments` and returns without waiting for it. A start that fails ends the
// request with 500 "Failed to launch darts application".
void start_application(Env& env, const ArgumentList& arguments);

}  // namespace oche
