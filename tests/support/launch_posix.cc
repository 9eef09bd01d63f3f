/*
 * POSIX answers for the launch tests: the summary line set of an isolated start and four ways to
 * leave a "Vantor.exe" that cannot be started.
 */
#include "support/launch.h"

namespace oche::testing {

namespace fs = std::filesystem;

// Compared with ProcessReport::summary, which has no pid line and a fixed error stream line.
const char* const kIsolatedStart =
    "program Vantor\nsession leader\nfd 0 /dev/null\nfd 1 /dev/null\nfd 2 (error stream)\n";

std::span<const UnstartableApplication> unstartable_applications() {
  static const UnstartableApplication kCases[] = {
      {"missing", [](const fs::path&) {}},
      {"not executable",
       [](const fs::path& d) { install_fake_application(d, fs::perms::owner_read | fs::perms::owner_write); }},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Vantor.exe"); }},
      {"a script without interpreter line", install_text_as_application},
  };
  return kCases;
}

}  // namespace oche::testing
