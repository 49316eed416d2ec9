/*
 * Forwards semaphore operations to the platform layer through one handle, created in the
 * constructor and destroyed in the destructor.
 */
#include "foundation/Semaphore.h"

#include "foundation/Log.h"
#include "platform/Threads.h"

#include <cmath>

namespace vyx {

Semaphore::Semaphore(int initial, int maximum) : handle_(platform::CreateSemaphore(initial, maximum)) {
    if (!handle_) PutError(u"CreateSemaphore error,count=%d,max=%d", initial, maximum);
}

Semaphore::~Semaphore() {
    platform::DestroySemaphore(handle_);
}

bool Semaphore::Release(int count) {
    return platform::SemaphoreRelease(handle_, count);
}

bool Semaphore::TryAcquire() {
    return platform::SemaphoreTryAcquire(handle_);
}

bool Semaphore::Acquire(double seconds) {
    uint32_t ms = platform::WaitForever;
    if (seconds > 0) {
        // Truncated to whole milliseconds; a wait too long to count is a wait without limit.
        double limit = std::floor(seconds * 1000.0);
        // Guards the cast, since converting a double beyond uint32_t's range is undefined. 1.2345
        // seconds gives 1234 ms; 0.0005 gives 0, not WaitForever.
        if (limit < static_cast<double>(platform::WaitForever)) ms = static_cast<uint32_t>(limit);
    }
    return platform::SemaphoreAcquire(handle_, ms);
}

} // namespace vyx
