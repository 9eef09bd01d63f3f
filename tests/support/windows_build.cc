/*
 * Lets the Linux tests run and judge the Windows build. It reads the build's paths from
 * environment variables, runs its CGI program under wine through cmake/wine-run.sh, and compares
 * its pages with the Linux ones. compare_pages walks both texts together. Where both texts have a
 * number at the current spot, it takes each number whole, so numbers of different lengths can
 * still be compared by value. fold_line_ends and bare_line_feeds deal with the CR LF line ends
 * that Windows text-mode output writes.
 */
#include "support/windows_build.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>

namespace oche::testing {
namespace {

// An unset variable and an empty one both count as absent.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// A number in the text: an optional minus sign, digits, an optional fraction
// and an optional exponent. Both texts are cut the same way, so a minus that
// belongs to something else (a date) splits both alike.
std::size_t number_length(std::string_view text, std::size_t at) {
  // The digit test is bounds-checked, so reading past the end counts as no digit.
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = at;
  // A minus sign with no digit after it gives length 0, not 1.
  if (i < text.size() && text[i] == '-') ++i;
  if (!digit(i)) return 0;
  while (digit(i)) ++i;
  // A fraction is taken only when a digit follows the point, so "3." gives length 1.
  if (i < text.size() && text[i] == '.' && digit(i + 1)) {
    ++i;
    while (digit(i)) ++i;
  }
  // An exponent counts only when digits follow it: "2e" gives 1, "2e-5" gives 4 and "1.5E+3" gives
  // 6.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) ++exponent;
    if (digit(exponent)) {
      i = exponent;
      while (digit(i)) ++i;
    }
  }
  return i - at;
}

// The line of `text` that holds `at`, for a failure message.
std::string line_around(std::string_view text, std::size_t at) {
  // Searching back from at - 1 means that when at is itself a newline, the line returned is the
  // one that newline ends; the at == 0 case avoids wrapping below zero.
  const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
  const std::size_t end = text.find('\n', at);
  // When the last line has no newline, end is npos, and min clamps it to the text's end.
  return std::string(text.substr(begin, std::min(end, text.size()) - begin));
}

}  // namespace

std::optional<WindowsBuild> windows_build_from_environment() {
  auto program = variable("OCHE_WINDOWS_CGI_PROGRAM");
  auto application = variable("OCHE_WINDOWS_FAKE_APPLICATION");
  auto launcher = variable("OCHE_WINE_LAUNCHER");
  auto prefix = variable("OCHE_WINE_PREFIX");
  // All four variables must be set; if any one is missing, the result is nothing.
  if (!program || !application || !launcher || !prefix) return std::nullopt;
  return WindowsBuild{*program, *application, *launcher, *prefix};
}

bool start_wine_services(const WindowsBuild& build, const std::string& prefix) {
  // The launcher run with no program to run: it ends at once with status 2.
  const std::string command = "'" + std::string(OCHE_SOURCE_DIR) + "/cmake/wine-run.sh' '" + prefix + "' '" +
                              build.launcher + "' '" + build.launcher + "' </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // Success means a normal exit with status 2; a signal or any other status counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 2;
}

CgiResult run_windows_cgi(const WindowsBuild& build, CgiRequest request) {
  // The request is taken by value, so moving TZ into OCHE_WINE_TZ leaves the caller's map
  // unchanged and removes TZ from what wine-run.sh receives.
  if (auto zone = request.environment.extract("TZ")) request.environment["OCHE_WINE_TZ"] = zone.mapped();
  for (const char* name : {"PATH", "HOME"}) {
    // The test's own PATH and HOME are added only where the request does not set them already.
    if (auto value = variable(name); value && !request.environment.contains(name)) request.environment[name] = *value;
  }
  const std::vector<std::string> command = {std::string(OCHE_SOURCE_DIR) + "/cmake/wine-run.sh", build.wine_prefix,
                                            build.launcher, build.cgi_program};
  CgiResult result = run_cgi_command(command, request);
  result.output = fold_line_ends(result.raw_output);
  return result;
}

std::string fold_line_ends(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR is dropped only directly before an LF, so "a\r\r\nb" becomes "a\r\nb" and a lone CR
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    folded += text[i];
  }
  return folded;
}

std::size_t bare_line_feeds(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line feed at offset 0 has no CR before it and counts.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++count;
  }
  return count;
}

PageComparison compare_pages(std::string_view linux_page, std::string_view windows_page, bool tiny_numbers_may_differ) {
  PageComparison comparison;
  std::size_t a = 0, b = 0;
  std::size_t line = 1;
  while (a < linux_page.size() && b < windows_page.size()) {
    const std::size_t number_a = number_length(linux_page, a), number_b = number_length(windows_page, b);
    // Two differing numbers pass only with tiny_numbers_may_differ set and both magnitudes below
    // 1e-12. "1e-16" against "-3e-17" passes; "0.5" against "0.50" stops the walk.
    if (number_a > 0 && number_b > 0) {
      const std::string x(linux_page.substr(a, number_a)), y(windows_page.substr(b, number_b));
      if (x != y) {
        if (!tiny_numbers_may_differ || std::abs(std::strtod(x.c_str(), nullptr)) >= 1e-12 ||
            std::abs(std::strtod(y.c_str(), nullptr)) >= 1e-12)
          break;
        ++comparison.tolerated_tiny_numbers;
      }
      // Each text advances by its own number's length, so the two offsets can drift apart.
      a += number_a;
      b += number_b;
      continue;
    }
    // Where only one side has a number, or neither does, the comparison falls back to single
    // bytes.
    if (linux_page[a] != windows_page[b]) break;
    // Only newlines matched outside numbers are counted, which is all there are, since numbers
    // hold none; line is therefore the line of the first difference.
    if (linux_page[a] == '\n') ++line;
    ++a;
    ++b;
  }
  // The texts match only when both are used up, so a text that is a prefix of the other still
  // counts as a difference.
  if (a == linux_page.size() && b == windows_page.size()) return comparison;
  comparison.difference = "first difference on line " + std::to_string(line) +
                          ":\n  Linux:   " + line_around(linux_page, a) +
                          "\n  Windows: " + line_around(windows_page, b);
  return comparison;
}

std::string mask_file_identity(const std::string& page) {
  // The first group keeps the prefix, either the ETag header or the HTML-escaped attribute. Only
  // the run of hex digits right after that prefix is replaced.
  static const std::regex tag("(ETag: \"|data-etag=\"&quot;)[0-9a-f]+");
  return std::regex_replace(page, tag, "$1(identity of the data files)");
}

}  // namespace oche::testing
