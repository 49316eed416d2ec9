/*
 * Compares the clock with a due time on each update and calls the closure when it is reached.
 */
#include "app/Timer.h"

#include "foundation/Clock.h"

namespace vyx {

Timer::Timer(double seconds) : EnumObject(true) {
    Interval.Bind(this, &Timer::GetInterval, &Timer::SetInterval);
    if (seconds == 0.0)
        Enabled = false;
    else
        SetInterval(seconds);
}

void Timer::SetInterval(double seconds) {
    interval = seconds;
    nextTime = double(GetDoubleTime()) + seconds;
}

void Timer::Update() {
    // A timer without a closure leaves its owner's update list.
    if (!OnTimer) Enabled = false;
    const double now = double(GetDoubleTime());
    if (interval != 0.0 && now >= nextTime) {
        if (OnTimer) OnTimer(this);
        // Missed intervals are dropped: due at 5 with interval 1, an update at 7.5 fires once and
        // sets 8.5.
        nextTime = now + interval;
    }
}

} // namespace vyx
