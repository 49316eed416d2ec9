#include "foundation/Clock.h"

#include "platform/Clock.h"

namespace vyx {

// Each origin is the reading of that clock's first call (a function-local static, so a first call
// from two threads at once is still safe).

int64_t GetTime() {
    int64_t now = platform::MonotonicNanoseconds() / 1000000;
    static const int64_t origin = now;
    return now - origin;
}

int64_t GetMicroTime() {
    int64_t now = platform::MonotonicNanoseconds() / 1000;
    static const int64_t origin = now;
    return now - origin;
}

long double GetDoubleTime() {
    int64_t now = platform::MonotonicNanoseconds();
    static const int64_t origin = now;
    return static_cast<long double>(now - origin) * 1e-9L;
}

} // namespace vyx
