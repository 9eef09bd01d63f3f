/*
 * Prepares working directories for tests that start the darts application, by copying the built
 * test double in as "Vantor.exe" or writing a text file there instead. It then waits for the files
 * the double writes and parses its process.txt into a ProcessReport. The waits poll the file
 * system, because the double runs apart from the test and writes when it gets to it.
 */
#include "support/launch.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace oche::testing {

namespace fs = std::filesystem;

std::string fake_application() { return OCHE_FAKE_APPLICATION; }

void install_fake_application(const fs::path& directory, fs::perms permissions) {
  const fs::path target = directory / "Vantor.exe";
  fs::copy_file(fake_application(), target, fs::copy_options::overwrite_existing);
  // The permissions are set after the copy so they replace the copied bits; owner read and write
  // alone, for example, leave the file not executable.
  fs::permissions(target, permissions);
}

void install_text_as_application(const fs::path& directory) {
  std::ofstream(directory / "Vantor.exe") << "touch launched.txt\n";
  fs::permissions(directory / "Vantor.exe", fs::perms::owner_all);
}

std::optional<std::string> wait_for_file(const fs::path& file) {
  // Polls every 5 ms for up to 10 seconds; nullopt means the file never appeared.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::optional<ProcessReport> wait_for_process_report(const fs::path& directory) {
  std::optional<std::string> text = wait_for_file(directory / "process.txt");
  if (!text) return std::nullopt;
  ProcessReport report;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    // The pid differs on every run, so it goes into pid and is left out of summary.
    if (line.starts_with("pid ")) {
      report.pid = std::stoi(line.substr(4));
    } else if (line.starts_with("fd 2 ")) {
      report.error_stream = line.substr(5);
      report.summary += "fd 2 (error stream)\n";
    } else {
      report.summary += line + "\n";
    }
  }
  return report;
}

}  // namespace oche::testing
