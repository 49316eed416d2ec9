// An updatable object that fires OnTimer at most once per update when its interval has passed, then
// reschedules from the moment of firing.
#pragma once

#include "app/EnumObject.h"

namespace vyx {

class Timer : public EnumObject {
public:
    // An interval of exactly 0 leaves the timer disabled until it is enabled.
    explicit Timer(double interval);

    void Update() override;

    // Restarts the interval from now; Enabled is not touched.
    void SetInterval(double seconds);

    double GetInterval() const { return interval; }
    double GetNextTime() const { return nextTime; }

    Property<double> Interval;
    Closure<void(Timer* sender)> OnTimer;

private:
    double interval = 0;
    double nextTime = 0;
};

} // namespace vyx
