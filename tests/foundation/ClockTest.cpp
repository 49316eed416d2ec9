// The clocks count from their own first call in the process, so this program holds only one test
// that calls them.
#include "foundation/Clock.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

TEST(ClockTest, EachClockStartsAtZeroOnItsOwnFirstCall) {
    EXPECT_EQ(vyx::GetTime(), 0);
    vyx::Thread::Sleep(30);
    EXPECT_EQ(vyx::GetMicroTime(), 0);
    vyx::Thread::Sleep(30);
    EXPECT_EQ(vyx::GetDoubleTime(), 0.0L);
    vyx::Thread::Sleep(30);

    int64_t ms = vyx::GetTime();
    int64_t us = vyx::GetMicroTime();
    long double s = vyx::GetDoubleTime();
    EXPECT_GE(ms, 90);
    EXPECT_GE(us, 60000);
    EXPECT_GE(s, 0.03L);
    // Generous upper bounds: a loaded machine may stall, but not for minutes.
    EXPECT_LT(ms, 60000);
    EXPECT_LT(s, 60.0L);
    EXPECT_GE(vyx::GetTime(), ms); // never runs backwards
}
