#include "platform/process.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "support/launch.h"

namespace oche {
namespace {

namespace fs = std::filesystem;

// Runs the test from `directory`, as the program runs from its own.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& directory) : saved_(fs::current_path()) { fs::current_path(directory); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

bool start_from(const fs::path& directory, std::string command_line) {
  InDirectory in(directory);
  return start_process("Vantor.exe", command_line);
}

// Waits for the double that wrote `directory`'s process.txt to end.
void wait_for_end(const fs::path& directory) {
  std::optional<testing::ProcessReport> report = testing::wait_for_process_report(directory);
  ASSERT_TRUE(report);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(report->pid));
  if (process == nullptr) return;  // ended already
  EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
  CloseHandle(process);
}

TEST(StartProcessWindows, StartsTheProgramDetachedWithItsCommandLine) {
  testing::TemporaryDirectory directory;
  testing::install_fake_application(directory.path());
  ASSERT_TRUE(start_from(directory.path(), R"(Vantor -s " 301" -p "Joe \"J\"" a\b "")"));

  EXPECT_EQ(testing::wait_for_file(directory.path() / "launched.txt"), "-s\n 301\n-p\nJoe \"J\"\na\\b\n\n");
  std::optional<testing::ProcessReport> report = testing::wait_for_process_report(directory.path());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->summary, testing::kIsolatedStart);
  wait_for_end(directory.path());
}

TEST(StartProcessWindows, FailsWithoutARunnableProgram) {
  for (const testing::UnstartableApplication& application : testing::unstartable_applications()) {
    testing::TemporaryDirectory directory;
    application.prepare(directory.path());
    EXPECT_FALSE(start_from(directory.path(), "Vantor -p Ann")) << application.what;
    EXPECT_FALSE(fs::exists(directory.path() / "launched.txt")) << application.what;
  }
}

// The web server ends the response when the last holder of the response
// pipe lets go of it: the darts application must not be one. Here this
// process stands for the CGI program, its standard output the pipe.
TEST(StartProcessWindows, LeavesTheOutputPipeToItsStarter) {
  testing::TemporaryDirectory directory;
  testing::install_fake_application(directory.path());
  std::ofstream(directory.path() / "sleep-seconds.txt") << 3;

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inheritable, 0));
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, write_end);
  bool started = start_from(directory.path(), "Vantor");
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(write_end);
  ASSERT_TRUE(started);
  ASSERT_TRUE(testing::wait_for_file(directory.path() / "launched.txt"));

  char byte;
  DWORD count = 0;
  EXPECT_FALSE(ReadFile(read_end, &byte, 1, &count, nullptr));  // the end of the pipe
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_FALSE(fs::exists(directory.path() / "finished.txt")) << "the pipe stayed open until the program ended";
  CloseHandle(read_end);
  wait_for_end(directory.path());
}

}  // namespace
}  // namespace oche
