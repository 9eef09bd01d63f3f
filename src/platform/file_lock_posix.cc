#include "platform/file_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace oche {
namespace {

// flock rather than fcntl record locks: fcntl locks belong to the process, so
// closing any descriptor of the file, even one opened elsewhere in the same
// process, would silently drop them.
int operation(LockKind kind) { return kind == LockKind::kShared ? LOCK_SH : LOCK_EX; }

int flock_retrying(int descriptor, int op) {
  int result;
  do result = flock(descriptor, op);
  while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool lock_file(std::FILE* file, LockKind kind) { return lock_file(fileno(file), kind); }

bool lock_file(int descriptor, LockKind kind) { return flock_retrying(descriptor, operation(kind)) == 0; }

TryLockResult try_lock_file(int descriptor, LockKind kind) {
  if (flock_retrying(descriptor, operation(kind) | LOCK_NB) == 0) return TryLockResult::kTaken;
  return errno == EWOULDBLOCK ? TryLockResult::kBusy : TryLockResult::kFailed;
}

bool unlock_file(int descriptor) { return flock_retrying(descriptor, LOCK_UN) == 0; }

}  // namespace oche
