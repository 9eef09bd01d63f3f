// oche-check [DIR]: checks the game records in DIR (default: the working
// directory) as the data pages read them, in the local time of this process.
// Prints one line on standard output: the first fault as FILE:LINE: MESSAGE
// (exit status 1), or the number of games, rounds and players and the span
// of dates (exit status 0). Exit status 2 for a wrong command line or a
// directory that cannot be entered.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "check.h"

namespace {

constexpr const char* kUsage = "usage: oche-check [DIR]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argc == 2) {
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
      std::fprintf(stderr, "oche-check: cannot change into %s: %s\n", argv[1], error.message().c_str());
      return 2;
    }
  }
  try {
    oche::Calendar calendar(oche::process_env());
    const oche::check::CheckReport report = oche::check::check_records(oche::process_env(), calendar);
    std::printf("%s\n", report.line.c_str());
    return report.exit_status;
  } catch (const std::bad_alloc&) {
    std::puts("Failed to allocate memory");
    return 1;
  }
}
