// The process's own Env on Windows: its environment and its data files. (Its
// standard streams are the CGI tests' business.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/env.h"
#include "platform/file_lock.h"
#include "support/temporary_directory.h"

namespace oche {
namespace {

namespace fs = std::filesystem;

// variable hands out a view that keeps reading the value it had when asked, even after _putenv_s
// changes the variable; a later call sees the new value, and an unset variable gives nullopt.
TEST(WindowsEnv, HandsOutVariablesThatOutliveAChange) {
  Env& env = process_env();
  ASSERT_EQ(_putenv_s("OCHE_ENV_TEST", "first"), 0);
  std::optional<std::string_view> first = env.variable("OCHE_ENV_TEST");
  ASSERT_EQ(_putenv_s("OCHE_ENV_TEST", "second value"), 0);
  EXPECT_EQ(first, "first");
  EXPECT_EQ(env.variable("OCHE_ENV_TEST"), "second value");
  ASSERT_EQ(_putenv_s("OCHE_ENV_TEST", ""), 0);  // deletes it here
  EXPECT_EQ(env.variable("OCHE_ENV_TEST"), std::nullopt);
}

// In a text-mode read, CR LF would become LF and the byte 0x1A would end
// the file.
TEST(WindowsEnv, ReadsDataFilesByteForByte) {
  testing::TemporaryDirectory directory;
  // Fourteen bytes, so four-byte reads return 4, 4, 4 and 2 and the loop ends on the short read.
  const std::string bytes("a,b\r\nc\x1a,d\r\n\x1a\ne", 14);
  std::ofstream(directory.path() / "Rounds.csv", std::ios::binary) << bytes;
  const fs::path saved = fs::current_path();
  // open_file resolves the name against the current directory, which is restored before any
  // assertion so that a failure cannot leave the process in the temporary directory.
  fs::current_path(directory.path());
  std::unique_ptr<InputFile> file = process_env().open_file("Rounds.csv");
  std::unique_ptr<InputFile> missing = process_env().open_file("Games.csv");
  std::unique_ptr<InputFile> directory_itself = process_env().open_file(".");
  fs::current_path(saved);

  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(directory_itself, nullptr);
  ASSERT_NE(file, nullptr);
  std::string read;
  char buffer[4];
  for (;;) {
    std::optional<std::size_t> count = file->read(buffer);
    ASSERT_TRUE(count);
    read.append(buffer, *count);
    if (*count < sizeof buffer) break;
  }
  EXPECT_EQ(read, bytes);
  // After the last byte a further read returns 0, not nullopt, so reaching the end of the file is
  // no failure.
  EXPECT_EQ(file->read(buffer), 0u);
  EXPECT_TRUE(file->close());
}

// Two separate opens of the same file, so that a lock taken through one can block the other.
class TwoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(directory_.path() / "Games.csv") << "x\n";
    const fs::path saved = fs::current_path();
    fs::current_path(directory_.path());
    first_ = process_env().open_file("Games.csv");
    second_ = process_env().open_file("Games.csv");
    fs::current_path(saved);
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
  }

  testing::TemporaryDirectory directory_;
  std::unique_ptr<InputFile> first_, second_;
};

TEST_F(TwoFiles, LockWaitsForAHolderThatLetsGo) {
  ASSERT_TRUE(first_->lock(LockKind::kShared));
  EXPECT_TRUE(second_->lock(LockKind::kShared));
  ASSERT_TRUE(second_->close());
  second_.reset();

  // With second_ closed, first_ is the only holder and can trade its shared lock for an exclusive
  // one.
  ASSERT_TRUE(first_->lock(LockKind::kExclusive));
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first_.reset();  // closing releases the lock
  });
  // Opening succeeds while the exclusive lock is held; only the shared lock then has to wait until
  // the thread drops first_ after 300 ms.
  std::unique_ptr<InputFile> third = [&] {
    const fs::path saved = fs::current_path();
    fs::current_path(directory_.path());
    std::unique_ptr<InputFile> file = process_env().open_file("Games.csv");
    fs::current_path(saved);
    return file;
  }();
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->lock(LockKind::kShared));
  holder.join();
}

TEST_F(TwoFiles, LockGivesUpOnAHolderThatDoesNot) {
  ASSERT_TRUE(first_->lock(LockKind::kExclusive));
  // lock returns false only after waiting at least kLockWait, so the wait is bounded but not cut
  // short.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(second_->lock(LockKind::kShared));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kLockWait);
}

}  // namespace
}  // namespace oche
