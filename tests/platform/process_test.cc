/*
 * Tests start_process on a POSIX host by running each start in a child process through
 * capture_output, from a temporary directory, and reading back the word the child printed. The
 * success test checks that a quoted command line reaches the fake application split into
 * arguments, as it writes them to launched.txt. It also checks that the application reports an
 * isolated start. The failure test prepares programs that are missing, not executable, a directory
 * or a script without interpreter line. Each must make the start return false and leave no
 * launched.txt behind.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "support/capture.h"
#include "support/launch.h"

namespace oche {
namespace {

namespace fs = std::filesystem;

// Starts "Vantor.exe" from `directory` in a child process, as the program
// does, with descriptors open that a careless start would pass on. Returns
// whether the start reported success.
bool start_from(const fs::path& directory, std::string command_line) {
  testing::Captured result = testing::capture_output([&] {
    // The chdir makes "Vantor.exe" resolve inside the temporary directory. The /dev/null
    // descriptor and the pipe below are left open on purpose, so the start has something it must
    // not pass on.
    if (chdir(directory.c_str()) != 0 || open("/dev/null", O_RDONLY) < 0) std::abort();
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) std::abort();
    // Only standard output and the exit status come back from the child, so the outcome travels as
    // a word.
    std::fputs(start_process("Vantor.exe", command_line) ? "started" : "failed", stdout);
  });
  EXPECT_EQ(result.exit_status, 0);
  // Only the exact word "started" counts. An abort leaves no output and gives false, while the
  // exit status check above records it separately.
  return result.output == "started";
}

TEST(StartProcess, StartsTheProgramDetachedWithTheSplitArguments) {
  testing::TemporaryDirectory directory;
  testing::install_fake_application(directory.path());
  // The line splits into -s, " 301" with its blank kept, -p, Joe "J" with the escaped quotes
  // undone, a\b with its lone backslash kept, and an empty argument. The empty one gives the
  // trailing "\n\n". The leading "Vantor" is not written.
  ASSERT_TRUE(start_from(directory.path(), R"(Vantor -s " 301" -p "Joe \"J\"" a\b "")"));

  EXPECT_EQ(testing::wait_for_file(directory.path() / "launched.txt"), "-s\n 301\n-p\nJoe \"J\"\na\\b\n\n");
  // The program runs detached, so its report is awaited rather than read at once.
  std::optional<testing::ProcessReport> report = testing::wait_for_process_report(directory.path());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->summary, testing::kIsolatedStart);
}

TEST(StartProcess, FailsWithoutARunnableProgram) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}},
      {"not executable", [](const fs::path& d) { testing::install_fake_application(d, fs::perms::owner_read | fs::perms::owner_write); }},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Vantor.exe"); }},
      // No shell steps in for a file the system cannot run.
      {"a script without interpreter line",
       [](const fs::path& d) {
         std::ofstream(d / "Vantor.exe") << "touch launched.txt\n";
         // Full owner permissions leave the missing interpreter line as the only reason the file
         // cannot run.
         fs::permissions(d / "Vantor.exe", fs::perms::owner_all);
       }},
  };
  for (const Case& c : cases) {
    testing::TemporaryDirectory directory;
    c.prepare(directory.path());
    EXPECT_FALSE(start_from(directory.path(), "Vantor -p Ann")) << c.what;
    // No launched.txt shows that nothing of the program ran, not even partly.
    EXPECT_FALSE(fs::exists(directory.path() / "launched.txt")) << c.what;
  }
}

}  // namespace
}  // namespace oche
