/*
 * Reads the monotonic clock and sleeps, through replacement functions where these are set and
 * through the system otherwise.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace vyx::platform {

namespace {
ClockFunction clockBackend = nullptr;
SleepFunction sleepBackend = nullptr;
} // namespace

void SetClockBackend(ClockFunction clock, SleepFunction sleep) {
    clockBackend = clock;
    sleepBackend = sleep;
}

int64_t MonotonicNanoseconds() {
    if (clockBackend) return clockBackend();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying, so the product is computed in 64 bits.
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepMilliseconds(uint32_t ms) {
    if (sleepBackend) {
        sleepBackend(ms);
        return;
    }
    if (ms == 0) {
        sched_yield();
        return;
    }
    // 2500 ms becomes 2 s and 500000000 ns, as the nanosecond field must stay below one second.
    timespec want{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    timespec left{};
    // A signal can end the sleep early; it then goes on with the time left.
    while (nanosleep(&want, &left) != 0 && errno == EINTR)
        want = left;
}

} // namespace vyx::platform
