/*
 * Windows answers for the launch tests: the report of a start with no console and no standard
 * handles, and three "Vantor.exe" cases that cannot be started.
 */
#include "support/launch.h"

namespace oche::testing {

namespace fs = std::filesystem;

const char* const kIsolatedStart = "program Vantor\nno console\nstdin none\nstdout none\nstderr none\n";

// Execute permission is no file attribute here.
std::span<const UnstartableApplication> unstartable_applications() {
  static const UnstartableApplication kCases[] = {
      {"missing", [](const fs::path&) {}},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Vantor.exe"); }},
      {"a text file", install_text_as_application},
  };
  return kCases;
}

}  // namespace oche::testing
