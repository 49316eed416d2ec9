// The system's monotonic clock and sleeping.
#pragma once

#include <cstdint>

namespace vyx::platform {

// Nanoseconds of CLOCK_MONOTONIC: never jumps when the wall clock is set.
int64_t MonotonicNanoseconds();

// Sleeps at least ms milliseconds (0 yields the processor).
void SleepMilliseconds(uint32_t ms);

// For tests: a clock and a sleep of their own (a recording back-end) in place of the system's; null
// puts the system's back. The replacement clock must not run backwards.
using ClockFunction = int64_t (*)();
using SleepFunction = void (*)(uint32_t ms);
void SetClockBackend(ClockFunction clock, SleepFunction sleep);

} // namespace vyx::platform
