// Advisory locks on whole open files, by which the darts application's
// appends and the pages' loads keep out of each other's way: the application
// appends under an exclusive lock on "Games.csv", and a load reads both files
// under a shared one, so that it never sees a game without its first round or
// half a row. Advisory: they bind only the programs that take them.
//
// A lock belongs to the open file, not to the process or the descriptor
// number, and goes when that file is closed or the process ends, so a request
// that fails never leaves one behind. Two opens of the same file in one
// process lock against each other.
#pragma once

#include <chrono>
#include <cstdio>

namespace oche {

enum class LockKind {
  kShared,     // many holders at once; keeps exclusive holders out
  kExclusive,  // one holder, no shared ones
};

// How long lock_file waits for holders of conflicting locks before it gives
// up: a recorder appends a row in well under a millisecond, and a page loads
// in a fraction of a second, so a wait this long means a holder that hangs.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// Waits until the lock on `file` is granted, at most kLockWait. A writer
// waiting for an exclusive lock keeps later readers out, so that a stream
// of readers cannot starve it. False when the lock was not granted in time or
// cannot be taken at all (the file system does not support locks, the kernel
// is out of lock records); the file is then not locked.
bool lock_file(std::FILE* file, LockKind kind);
bool lock_file(int descriptor, LockKind kind);

enum class TryLockResult { kTaken, kBusy, kFailed };

// Takes the lock only if no other open file holds one that conflicts with it.
TryLockResult try_lock_file(int descriptor, LockKind kind);

// Releases the lock that the open file holds. False when that fails.
bool unlock_file(int descriptor);

}  // namespace oche
