/*
 * Builds the darts application's command line and starts it. build_command_line first adds up
 * quoted_length for each argument to reserve the buffer, then appends the program token and each
 * argument through quote_argument. start_application passes that line, with the executable name,
 * to Env. quote_argument and quoted_length must count the same characters for the reservation to
 * match.
 */
#include "pages/launcher/application.h"

#include "cgi/failure.h"
#include "platform/env.h"

namespace oche {
namespace {

constexpr std::string_view kProgramToken = "Vantor";
constexpr const char* kApplication = "Vantor.exe";

constexpr bool needs_quotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\f\r") != std::string_view::npos;
}

}  // namespace

void quote_argument(std::string& command_line, std::string_view argument) {
  const bool quoted = needs_quotes(argument);
  if (quoted) command_line += '"';
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      // A quote after n backslashes becomes 2n+1 backslashes and the quote, so a\"b is written as
      // a\\\"b.
      command_line.append(2 * backslashes + 1, '\\');
      command_line += c;
      backslashes = 0;
    } else {
      // Backslashes not followed by a quote stay literal: C:\dir keeps its single backslash.
      command_line.append(backslashes, '\\');
      command_line += c;
      backslashes = 0;
    }
  }
  // Backslashes only need doubling where a quote follows them.
  command_line.append(quoted ? 2 * backslashes : backslashes, '\\');
  if (quoted) command_line += '"';
}

std::size_t quoted_length(std::string_view argument) {
  const bool quoted = needs_quotes(argument);
  std::size_t length = 0, backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // This mirrors quote_argument: 2n backslashes, one escaping backslash and the quote make
      // 2n+2; otherwise n backslashes and the character.
      length += c == '"' ? 2 * backslashes + 2 : backslashes + 1;
      backslashes = 0;
    }
  }
  return length + (quoted ? 2 * backslashes + 2 : backslashes);
}

std::string build_command_line(const ArgumentList& arguments) {
  // The token is written without quotes, and each argument adds one separating space. For {"-s",
  // "301"} that is 6 + (1+2) + (1+3) = 13, for "Vantor -s 301".
  std::size_t length = kProgramToken.size();
  for (std::string_view argument : arguments) length += 1 + quoted_length(argument);
  std::string command_line;
  command_line.reserve(length);
  command_line += kProgramToken;
  for (std::string_view argument : arguments) {
    command_line += ' ';
    quote_argument(command_line, argument);
  }
  return command_line;
}

void start_application(Env& env, const ArgumentList& arguments) {
  std::string command_line = build_command_line(arguments);
  if (!env.start_process(kApplication, command_line)) fail_internal("Failed to launch darts application");
}

}  // namespace oche
