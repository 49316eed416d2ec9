// The single-instance guard: an exclusive flock on a lock file named after the program. The kernel drops the
// lock when the holding process ends, however it ends.
#pragma once

namespace vyx::platform {

enum class InstanceLockResult {
    Acquired,       // this process now holds the lock
    AlreadyRunning, // another process holds it
    Failed,         // no lock file could be opened or locked (no guard is possible)
};

// Opens (creating it when needed) the lock file for name in $XDG_RUNTIME_DIR, else in the temporary
// folder, and tries to lock it without waiting. *handle receives the open file (-1 when none), also when
// another process holds the lock; release it with ReleaseInstanceLock.
InstanceLockResult AcquireInstanceLock(const char16_t* name, int* handle);

// Closes the lock file (and so drops the lock when it was held). -1 does nothing.
void ReleaseInstanceLock(int handle);

// The lock file's path for name, as UTF-8 (for tests and messages).
bool GetInstanceLockPath(const char16_t* name, char* out, int maxBytes);

} // namespace vyx::platform
