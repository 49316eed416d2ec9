// A counting semaphore with a maximum.
#pragma once

#include "foundation/_Object.h"

#include <cstdint>

namespace vyx {

namespace platform {
struct SemaphoreHandle;
}

class Semaphore : public _Object {
public:
    // On invalid counts logs "CreateSemaphore error,count=%d,max=%d" and holds no semaphore: every
    // operation then fails.
    Semaphore(int initial, int maximum);
    ~Semaphore() override;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count units; false past the maximum (or for count below 1).
    virtual bool Release(int count = 1);
    // Takes one unit without waiting.
    virtual bool TryAcquire();
    // Takes one unit, waiting at most seconds (truncated to whole milliseconds); 0, negative or not
    // a number waits without limit. False on time-out or failure.
    virtual bool Acquire(double seconds = 0);

    bool IsValid() const { return handle_ != nullptr; }

private:
    platform::SemaphoreHandle* handle_;
};

} // namespace vyx
