/*
 * Checks how a semaphore counts, refuses and waits. The count is not read directly but worked out
 * from which releases and acquires succeed. Timed waits run on the test's own thread, while waits
 * without limit need LateReleaser to wake them from a second one. The error line for bad counts is
 * read back through a log capture.
 */
#include "foundation/Semaphore.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures/LogCapture.h"
#include "foundation/PlugInManager.h"

namespace {

TEST(SemaphoreTest, ReleaseStopsAtTheMaximum) {
    vyx::Semaphore s(1, 3);
    // 1 + 2 = 3 just reaches the maximum, so the next release is refused.
    EXPECT_TRUE(s.Release(2));
    EXPECT_FALSE(s.Release(1)); // would pass 3
    EXPECT_FALSE(s.Release(0));
    // Exactly three units can be taken, which shows that the refused releases left the count at 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s.TryAcquire()) << i;
    EXPECT_FALSE(s.TryAcquire());
    EXPECT_TRUE(s.Release(3));
}

TEST(SemaphoreTest, InvalidCountsLeaveNoSemaphore) {
    struct Case {
        // An initial count above the maximum, a negative one, and a maximum of zero.
        int initial, maximum;
    } cases[] = {{2, 1}, {-1, 4}, {0, 0}};
    for (const Case& c : cases) {
        vyx::Semaphore s(c.initial, c.maximum);
        EXPECT_FALSE(s.IsValid());
        EXPECT_FALSE(s.Release(1));
        EXPECT_FALSE(s.TryAcquire());
        EXPECT_FALSE(s.Acquire(0.01));
    }
}

// The constructor's error line names both counts; a valid semaphore writes nothing.
TEST(SemaphoreTest, InvalidCountsWriteTheCreateErrorLine) {
    vyx::InitPlugInManager();
    orvex_test::LogCapture log;
    ASSERT_NE(log.PlugIn(), nullptr);
    { vyx::Semaphore refused(5, 2); }
    { vyx::Semaphore loader(0, 1024); }
    const std::vector<std::u16string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"CreateSemaphore error,count=5,max=2"), 1);
    // Counts lines that mention CreateSemaphore with any numbers, so a line from the valid
    // semaphore would make it 2.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::u16string& l) { return l.find(u"CreateSemaphore") != std::u16string::npos; }),
              1);
}

TEST(SemaphoreTest, TimedAcquireGivesUpAfterItsLimit) {
    vyx::Semaphore s(0, 1);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Acquire(0.05));
    auto waited = std::chrono::steady_clock::now() - before;
    // 5 ms below the limit, to allow for coarse timers. The upper bound is wide so that a busy
    // machine does not fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::seconds(10));
    s.Release(1);
    EXPECT_TRUE(s.Acquire(1.5));
}

// A thread that releases one unit after a short pause, to show that a wait without limit is woken.
class LateReleaser : public vyx::Thread {
public:
    explicit LateReleaser(vyx::Semaphore& s) : s_(s) {}
    // Cancels while this class's part still exists. In the base destructor a virtual call would no
    // longer reach this Execute.
    ~LateReleaser() override { Cancel(); }
    void Execute() override {
        Sleep(30);
        s_.Release(1);
    }
    // Held by reference, so the semaphore must outlive the thread. The test declares it first, and
    // it is therefore destroyed last.
    vyx::Semaphore& s_;
};

TEST(SemaphoreTest, ZeroNegativeAndNotANumberWaitWithoutLimit) {
    // NaN makes every ordered comparison false, so it needs a case of its own beside zero and
    // negative limits.
    for (double seconds : {0.0, -1.0, std::nan("")}) {
        vyx::Semaphore s(0, 1);
        LateReleaser r(s);
        // Must stop the test on failure: without the thread nothing would release the unit and
        // Acquire would wait forever.
        ASSERT_TRUE(r.Start());
        EXPECT_TRUE(s.Acquire(seconds)) << seconds;
        r.Wait(0);
    }
}

} // namespace
