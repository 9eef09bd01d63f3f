/*
 * Splits a Windows-style command line into the program token and its arguments. Each helper scans
 * a string_view and shortens it past what it consumed. split_command_line takes the program token
 * first, then repeatedly skips spaces and tabs and hands the rest to take_argument until nothing
 * is left.
 */
#include "platform/command_line.h"

namespace oche {
namespace {

constexpr bool is_separator(char c) { return c == ' ' || c == '\t'; }

// The program token has no escapes, since a path may end in a backslash:
// double quotes only switch quoting on and off.
std::string take_program_token(std::string_view& text) {
  std::string token;
  bool quoted = false;
  std::size_t i = 0;
  // A separator inside quotes is kept in the token; the loop stops at the first one outside them
  // and leaves it in `text`.
  for (; i < text.size() && (quoted || !is_separator(text[i])); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else token += text[i];
  }
  text.remove_prefix(i);
  return token;
}

std::string take_argument(std::string_view& text) {
  std::string argument;
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t backslashes = 0;
    while (i < text.size() && text[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i < text.size() && text[i] == '"') {
      // Example: three backslashes and then a quote give one backslash (3 / 2) and, since 3 is
      // odd, a literal quote.
      argument.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        argument += '"';
      } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        argument += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
      continue;
    }
    argument.append(backslashes, '\\');
    // A separator outside quotes ends the argument without being consumed; split_command_line
    // skips it.
    if (i == text.size() || (!quoted && is_separator(text[i]))) break;
    argument += text[i++];
  }
  text.remove_prefix(i);
  return argument;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view command_line) {
  std::vector<std::string> arguments;
  arguments.push_back(take_program_token(command_line));
  for (;;) {
    while (!command_line.empty() && is_separator(command_line.front())) command_line.remove_prefix(1);
    if (command_line.empty()) break;
    arguments.push_back(take_argument(command_line));
  }
  return arguments;
}

}  // namespace oche
