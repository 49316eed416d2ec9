// The engine's clocks. Each counts from its own first call in the process (which returns 0) on the
// system's monotonic clock, so setting the wall clock never moves them.
#pragma once

#include <cstdint>

namespace vyx {

// Milliseconds.
int64_t GetTime();
// Microseconds.
int64_t GetMicroTime();
// Seconds.
long double GetDoubleTime();

} // namespace vyx
