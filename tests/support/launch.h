// Working directories for starting the darts application in tests, with the
// test double "fake_vantor" installed as "Vantor.exe", and what the double
// reports about how it was started.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "support/temporary_directory.h"

namespace oche::testing {

// The built test double.
std::string fake_application();

// Copies the test double into `directory` as "Vantor.exe" with `permissions`.
void install_fake_application(const std::filesystem::path& directory,
                              std::filesystem::perms permissions = std::filesystem::perms::owner_all);

// Writes a shell command into `directory` as "Vantor.exe", executable: no
// program, and no shell steps in for it.
void install_text_as_application(const std::filesystem::path& directory);

// Ways to leave a "Vantor.exe" in a working directory that this system
// cannot start, each named: none at all, and what the platform refuses to
// run (a file without execute permission, a directory, a text file).
struct UnstartableApplication {
  const char* what;
  void (*prepare)(const std::filesystem::path& directory);
};
std::span<const UnstartableApplication> unstartable_applications();

// The contents of `file` once it exists, or nothing if it does not appear
// within a few seconds. The double writes each file whole, so a file that
// exists is complete.
std::optional<std::string> wait_for_file(const std::filesystem::path& file);

// The double's "process.txt" from `directory`, waited for.
struct ProcessReport {
  pid_t pid = 0;
  // The report without its pid line: the program name, the session line and
  // the open descriptors, the error stream's target given apart.
  std::string summary;
  std::string error_stream;  // what descriptor 2 leads to
};
std::optional<ProcessReport> wait_for_process_report(const std::filesystem::path& directory);

// What process.txt says for a start that passed on nothing of its starter:
// program token "Vantor", a session of its own and only the standard streams,
// input and output on /dev/null and the error stream its starter's (POSIX);
// no console and no standard handles (Windows).
extern const char* const kIsolatedStart;

}  // namespace oche::testing
