// A recursive lock; also the base of every thread object.
#pragma once

#include <cstdint>

namespace vyx {

namespace platform {
struct LockHandle;
}

class ThreadMutex {
public:
    ThreadMutex();
    virtual ~ThreadMutex();
    ThreadMutex(const ThreadMutex&) = delete;
    ThreadMutex& operator=(const ThreadMutex&) = delete;

    // Recursive for the owning thread.
    virtual void Lock();
    // False when another thread holds the lock.
    virtual bool TryLock();
    // Takes the lock, waiting at most ms milliseconds; true when it was taken.
    virtual bool WaitLock(uint32_t ms);
    virtual void Unlock();

private:
    platform::LockHandle* lock_;
};

} // namespace vyx
