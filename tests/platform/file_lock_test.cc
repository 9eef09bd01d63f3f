#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/launch.h"

namespace oche {
namespace {

// Two opens of one file stand for two programs: locks belong to the open file.
class TwoOpens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = (directory_.path() / "Games.csv").string();
    first_ = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    second_ = open(path.c_str(), O_RDWR);
    ASSERT_GE(first_, 0);
    ASSERT_GE(second_, 0);
  }
  void TearDown() override {
    close(first_);
    close(second_);
  }

  testing::TemporaryDirectory directory_;
  int first_ = -1;
  int second_ = -1;
};

TEST_F(TwoOpens, SharedLocksKeepOutOnlyExclusiveOnes) {
  ASSERT_TRUE(lock_file(first_, LockKind::kShared));
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
  EXPECT_TRUE(unlock_file(second_));
  EXPECT_EQ(try_lock_file(second_, LockKind::kExclusive), TryLockResult::kBusy);
  EXPECT_TRUE(unlock_file(first_));
  EXPECT_EQ(try_lock_file(second_, LockKind::kExclusive), TryLockResult::kTaken);
  EXPECT_EQ(try_lock_file(first_, LockKind::kShared), TryLockResult::kBusy);
}

TEST_F(TwoOpens, ClosingTheFileReleasesItsLock) {
  std::FILE* file = std::fopen((directory_.path() / "Games.csv").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(lock_file(file, LockKind::kExclusive));
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kBusy);
  std::fclose(file);
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
}

// A writer waiting for its lock keeps readers that come after it out, so a
// stream of overlapping readers cannot starve it.
TEST_F(TwoOpens, AWaitingWriterGoesBeforeLaterReaders) {
  const int reader = open((directory_.path() / "Games.csv").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(lock_file(reader, LockKind::kShared));
  std::atomic<bool> writer_done = false;
  std::thread writer([&] {
    EXPECT_TRUE(lock_file(first_, LockKind::kExclusive));
    writer_done = true;
    EXPECT_TRUE(unlock_file(first_));
  });
  // Until the writer waits in line, a second reader still gets in.
  while (try_lock_file(second_, LockKind::kShared) == TryLockResult::kTaken) {
    ASSERT_TRUE(unlock_file(second_));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(writer_done);
  EXPECT_TRUE(unlock_file(reader));  // the first reader leaves: the writer goes next
  writer.join();
  EXPECT_TRUE(writer_done);
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
  close(reader);
}

TEST_F(TwoOpens, GivesUpOnAHolderThatDoesNotLetGo) {
  ASSERT_TRUE(lock_file(first_, LockKind::kExclusive));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lock_file(second_, LockKind::kShared));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kLockWait);
  EXPECT_EQ(try_lock_file(first_, LockKind::kExclusive), TryLockResult::kTaken);  // nothing was left behind
}

TEST(FileLock, FailsOnAClosedDescriptor) {
  EXPECT_FALSE(lock_file(-1, LockKind::kShared));
  EXPECT_EQ(try_lock_file(-1, LockKind::kExclusive), TryLockResult::kFailed);
  EXPECT_FALSE(unlock_file(-1));
}

}  // namespace
}  // namespace oche
