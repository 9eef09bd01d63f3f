// The Windows rules by which a program's command line is split into its
// arguments, for platforms that start programs with an argument vector: the
// launcher builds one command line for every platform, and this turns it back
// into the arguments a Windows program would see.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oche {

// The program token followed by the arguments, split as the Microsoft C
// runtime splits them. The program token is what comes before the first space
// or tab outside double quotes, the quotes left out. In the arguments, spaces
// and tabs outside quotes separate; 2n backslashes before a double quote give
// n backslashes and the quote opens or closes a quoted part; 2n+1 backslashes
// before it give n backslashes and a literal quote; two double quotes inside a
// quoted part give one literal quote; other backslashes are literal.
std::vector<std::string> split_command_line(std::string_view command_line);

}  // namespace oche
