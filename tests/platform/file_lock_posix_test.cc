// What POSIX locks add: readers that come after a waiting writer wait too.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/file_lock.h"
#include "two_opens.h"

namespace oche {
namespace {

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

}  // namespace
}  // namespace oche
