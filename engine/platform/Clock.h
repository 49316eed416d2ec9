// The system's monotonic clock and sleeping.
#pragma once

#include <cstdint>

namespace vyx::platform {

// Nanoseconds of CLOCK_MONOTONIC: never jumps when the wall clock is set.
int64_t MonotonicNanoseconds();

// Sleeps at least ms milliseconds (0 yields the processor).
void SleepMilliseconds(uint32_t ms);

} // namespace vyx::platform
