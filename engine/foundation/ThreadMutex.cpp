/*
 * Forwards each lock operation to one recursive platform lock, created with the object and
 * destroyed with it, so no thread may use it after destruction.
 */
#include "foundation/ThreadMutex.h"

#include "platform/Threads.h"

namespace vyx {

ThreadMutex::ThreadMutex() : lock_(platform::CreateRecursiveLock()) {}

ThreadMutex::~ThreadMutex() {
    platform::DestroyLock(lock_);
}

void ThreadMutex::Lock() {
    platform::LockEnter(lock_);
}

bool ThreadMutex::TryLock() {
    return platform::LockTryEnter(lock_);
}

bool ThreadMutex::WaitLock(uint32_t ms) {
    return platform::LockEnterFor(lock_, ms);
}

void ThreadMutex::Unlock() {
    platform::LockLeave(lock_);
}

} // namespace vyx
