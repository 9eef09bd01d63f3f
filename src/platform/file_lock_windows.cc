#include "platform/file_lock.h"

#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <chrono>

namespace oche {
namespace {

// The whole file, however long it grows: the largest range there is.
constexpr DWORD kAllLow = MAXDWORD;
constexpr DWORD kAllHigh = MAXDWORD;

HANDLE handle_of(int descriptor) {
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

DWORD flags(LockKind kind) { return kind == LockKind::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0; }

bool unlock(HANDLE handle) {
  OVERLAPPED whole{};
  return UnlockFileEx(handle, 0, kAllLow, kAllHigh, &whole) != 0;
}

// Windows stacks a second lock of one handle on its first, and a handle that
// holds a shared lock waits for itself when it asks for an exclusive one; a
// lock that replaces the one held, as flock does elsewhere, keeps the
// contract the same on every platform.
bool relock(HANDLE handle, DWORD lock_flags) {
  if (handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  unlock(handle);
  OVERLAPPED whole{};
  return LockFileEx(handle, lock_flags, 0, kAllLow, kAllHigh, &whole) != 0;
}

}  // namespace

bool lock_file(std::FILE* file, LockKind kind) { return lock_file(_fileno(file), kind); }

TryLockResult try_lock_file(int descriptor, LockKind kind) {
  if (relock(handle_of(descriptor), flags(kind) | LOCKFILE_FAIL_IMMEDIATELY)) return TryLockResult::kTaken;
  return GetLastError() == ERROR_LOCK_VIOLATION ? TryLockResult::kBusy : TryLockResult::kFailed;
}

// LockFileEx waits without limit or not at all, so wait by asking again.
bool lock_file(int descriptor, LockKind kind) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    switch (try_lock_file(descriptor, kind)) {
      case TryLockResult::kTaken: return true;
      case TryLockResult::kFailed: return false;
      case TryLockResult::kBusy: break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(5);
  }
}

// Holding no lock is no failure here, as elsewhere. Windows says so with
// ERROR_NOT_LOCKED, wine with ERROR_LOCK_VIOLATION.
bool unlock_file(int descriptor) {
  HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return false;
  if (unlock(handle)) return true;
  DWORD error = GetLastError();
  return error == ERROR_NOT_LOCKED || error == ERROR_LOCK_VIOLATION;
}

}  // namespace oche
