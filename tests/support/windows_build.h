// The Windows build as a Linux test program sees it: the programs of a
// mingw-w64 build, named by the windows build's ctest entries through
// OCHE_WINDOWS_* variables, run under wine through cmake/wine-run.sh in that
// build's own wine prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/cgi_process.h"

namespace oche::testing {

struct WindowsBuild {
  std::string cgi_program;       // oche.cgi.exe
  std::string fake_application;  // the Windows test double for "Vantor.exe"
  std::string launcher;          // without-tz.exe: runs a program with TZ removed
  std::string wine_prefix;       // the build's wine prefix, made on first use
};

// The build named by OCHE_WINDOWS_CGI_PROGRAM, OCHE_WINDOWS_FAKE_APPLICATION,
// OCHE_WINE_LAUNCHER and OCHE_WINE_PREFIX; nothing when one is unset.
std::optional<WindowsBuild> windows_build_from_environment();

// Makes `prefix` when missing (half a minute) and starts wine's own
// processes in it with none of this test's streams. Wine starts its services
// with the error stream of the first program it runs there, and they outlive
// the programs by the wine server's grace period (10 s of cmake/wine-run.sh):
// a test's stream held that way keeps ctest waiting for the test to end.
// The services live on while programs keep running in the prefix. True when
// a program ran.
bool start_wine_services(const WindowsBuild& build, const std::string& prefix);

// Runs the build's CGI program under wine as run_cgi runs the Linux one. The
// request's TZ becomes wine's zone (see cmake/wine-run.sh); wine itself is
// also given PATH and HOME, which the program then sees too. `raw_output`
// is as written; `output` has each CR LF folded to "\n".
CgiResult run_windows_cgi(const WindowsBuild& build, CgiRequest request);

// `text` with each CR LF folded to "\n".
std::string fold_line_ends(std::string_view text);

// The number of "\n" in `text` not preceded by CR: zero for the output of a
// program that writes in text mode on Windows.
std::size_t bare_line_feeds(std::string_view text);

struct PageComparison {
  std::string difference;          // empty when the texts match
  int tolerated_tiny_numbers = 0;  // numbers that differed, both below 1e-12
};

// Compares two pages byte for byte, except that where `tiny_numbers_may_differ`
// a number may differ when both values lie below 1e-12 in magnitude: the two
// C runtimes round sines and cosines near zero differently in the last digits.
PageComparison compare_pages(std::string_view linux_page, std::string_view windows_page, bool tiny_numbers_may_differ);

// `page` with the data files' identity masked in the live page's entity tag
// (its ETag header and its data-etag attribute). The tag is made from that
// identity: device and inode on Linux, volume serial number and file index
// on Windows, so it differs between the builds by design; each build's
// validator has its own tests (live_cgi_test.cc). The rest of the tag stays.
std::string mask_file_identity(const std::string& page);

}  // namespace oche::testing
