/*
 * Checks the lock functions on two opens of one file from the TwoOpens fixture. Shared locks admit
 * each other but not an exclusive one, and a second request through the same open replaces its
 * lock. Closing a FILE releases its lock, a blocking lock gives up after kLockWait, and an invalid
 * descriptor fails. try_lock_file answers kTaken, kBusy or kFailed, so a conflict is told apart
 * from an error.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "two_opens.h"

namespace oche {
namespace {

TEST_F(TwoOpens, SharedLocksKeepOutOnlyExclusiveOnes) {
  ASSERT_TRUE(lock_file(first_, LockKind::kShared));
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
  EXPECT_TRUE(unlock_file(second_));
  EXPECT_EQ(try_lock_file(second_, LockKind::kExclusive), TryLockResult::kBusy);
  EXPECT_TRUE(unlock_file(first_));
  EXPECT_EQ(try_lock_file(second_, LockKind::kExclusive), TryLockResult::kTaken);
  // second_ now holds the exclusive lock, so even a shared request from first_ is busy.
  EXPECT_EQ(try_lock_file(first_, LockKind::kShared), TryLockResult::kBusy);
}

// As flock does: a file that asks for another kind of lock trades its own
// for it, rather than waiting for itself or holding two.
TEST_F(TwoOpens, ALockReplacesTheOneTheFileHolds) {
  ASSERT_TRUE(lock_file(first_, LockKind::kShared));
  EXPECT_EQ(try_lock_file(first_, LockKind::kExclusive), TryLockResult::kTaken);
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kBusy);
  // Trading back down to shared lets second_ in again; the request at 417 asks for the kind first_
  // already holds, and that succeeds too.
  ASSERT_TRUE(lock_file(first_, LockKind::kShared));
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
  EXPECT_TRUE(unlock_file(second_));
  ASSERT_TRUE(lock_file(first_, LockKind::kShared));
  EXPECT_TRUE(unlock_file(first_));
  EXPECT_EQ(try_lock_file(second_, LockKind::kExclusive), TryLockResult::kTaken);
  EXPECT_TRUE(unlock_file(first_));  // holding none is no failure
}

TEST_F(TwoOpens, ClosingTheFileReleasesItsLock) {
  std::FILE* file = std::fopen((directory_.path() / "Games.csv").string().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // lock_file also takes a std::FILE*, and fclose drops its lock with it.
  ASSERT_TRUE(lock_file(file, LockKind::kExclusive));
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kBusy);
  std::fclose(file);
  EXPECT_EQ(try_lock_file(second_, LockKind::kShared), TryLockResult::kTaken);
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
