// The main loop's frame steps against a recording clock and sleep: what is drawn, how long each pass
// sleeps and when it waits for messages, in each frame mode, inactive and minimised.
#include "support/AppTestSupport.h"

#include "app/FlowControl.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "platform/NativeWindow.h"

#include "fixtures/display/OtherClient.h"
#include "fixtures/display/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using app_test::RecordingClock;
using app_test::RecordingFlow;

namespace {

// The focus changes here are the tests' own: no other program's windows take it.
orvex_test::PrivateDisplay privateDisplay;

struct LoopRun {
    int updates = 0;
    int draws = 0;
    int waits = 0;
    std::vector<uint32_t> sleeps;
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(privateDisplay.name.empty()) << "no X server of its own";
        app_test::QuietAudio();
        RecordingClock::Install();
    }
    void TearDown() override {
        app.reset();
        RecordingClock::Uninstall();
    }

    // Runs the loop for passes passes (the inactive flags off unless a test is about them); each update takes 5 ms of
    // the clock; step runs in every update with the pass number (1 the first).
    LoopRun RunLoop(int waitMode, int passes, bool skipDrawWhenInactive, bool waitWhenInactive,
                    std::function<void(RecordingFlow&, int pass)> step = nullptr) {
        app.reset(); // one application at a time: the last one goes before the next starts the core
        record.reset();
        app = std::make_unique<vyx::WinOpenGLApplication>();
        record = std::make_unique<vyx::SystemInitInfo>();
        app_test::SmallProgram(*record);
        record->WaitMode = waitMode;
        record->SkipDrawWhenInactive = skipDrawWhenInactive;
        record->WaitWhenInactive = waitWhenInactive;
        EXPECT_TRUE(app->Init(record.get()));
        vyx::platform::FlushMessages();
        auto* flow = new RecordingFlow;
        LoopRun result;
        flow->OnUpdateStep = [&, passes, step](RecordingFlow& f) {
            result.updates = f.Updates;
            RecordingClock::AdvanceMs(5);
            if (step) step(f, f.Updates);
            if (f.Updates == passes) f.RequestExitFlow();
        };
        flow->OnDrawStep = [&](RecordingFlow& f) { result.draws = f.Draws; };
        app->SetStart(flow);
        RecordingClock::Sleeps.clear();
        const int waitsBefore = vyx::platform::WaitMessageCalls();
        app->Run();
        result.waits = vyx::platform::WaitMessageCalls() - waitsBefore;
        result.sleeps = RecordingClock::Sleeps;
        return result;
    }

    // Makes the application inactive and keeps a message queued, so that a wait returns at once.
    std::function<void(RecordingFlow&, int)> Inactive() {
        return [this](RecordingFlow&, int) {
            app->Active = false;
            vyx::platform::PostMessage(app->GLWindow->Handle, vyx::platform::WM_USER, 0, 0);
        };
    }

    std::unique_ptr<vyx::WinOpenGLApplication> app;
    std::unique_ptr<vyx::SystemInitInfo> record;
};

TEST_F(MainLoopTest, SleepLimitedModesSleepForTheRestOfTheFrame) {
    // 1/60 s less the 5 ms the pass took: 11.67 ms, truncated. Every mode but 1 and 3 is this one.
    for (int mode : {0, 2, 7}) {
        LoopRun run = RunLoop(mode, 6, false, false);
        EXPECT_EQ(run.updates, 6) << mode;
        EXPECT_EQ(run.draws, 5) << mode; // the last pass ended the flow before drawing
        EXPECT_EQ(run.sleeps, std::vector<uint32_t>(6, 11)) << mode;
        EXPECT_EQ(run.waits, 0) << mode;
    }
}

TEST_F(MainLoopTest, IntervalModePollsAndDrawsOncePerFrameInterval) {
    // Passes 5 ms apart from the clock's start; the last drawn frame counts from 0, so a frame interval
    // has passed at 20 and 40 ms.
    LoopRun run = RunLoop(1, 12, false, false);
    EXPECT_EQ(run.updates, 12);
    EXPECT_EQ(run.draws, 2);
    EXPECT_TRUE(run.sleeps.empty());
    EXPECT_EQ(run.waits, 0);
}

TEST_F(MainLoopTest, UnlimitedModeDrawsEveryPassAndNeverWaits) {
    LoopRun run = RunLoop(3, 8, true, true, Inactive());
    EXPECT_EQ(run.draws, 7);
    EXPECT_TRUE(run.sleeps.empty());
    EXPECT_EQ(run.waits, 0);
}

TEST_F(MainLoopTest, InactiveWindowFollowsBothFlags) {
    struct Case {
        bool skip, wait;
        bool draws, sleeps, waits;
    } cases[] = {
        {true, true, false, false, true},  // the game's settings: blocks for messages after each update
        {true, false, false, true, false}, // no drawing, paced
        {false, true, true, false, true},  // draws, then blocks
        {false, false, true, true, false}, // as if active
    };
    for (const Case& c : cases) {
        // Inactive from the first update on: passes 2 to 6 show it.
        LoopRun run = RunLoop(2, 6, c.skip, c.wait, Inactive());
        EXPECT_EQ(run.draws > 0, c.draws) << c.skip << c.wait;
        EXPECT_EQ(!run.sleeps.empty(), c.sleeps) << c.skip << c.wait;
        // The last pass ended the flow: nothing would end a wait there.
        EXPECT_EQ(run.waits, c.waits ? 5 : 0) << c.skip << c.wait;
    }
    LoopRun interval = RunLoop(1, 4, true, true, Inactive());
    EXPECT_EQ(interval.draws, 0);
    EXPECT_EQ(interval.waits, 3);
}

TEST_F(MainLoopTest, MinimisedKeepsUpdatingPacedButDrawsNothing) {
    std::vector<int> drawnAt;
    LoopRun run = RunLoop(2, 12, false, false, [&](RecordingFlow& f, int pass) {
        f.OnDrawStep = [&drawnAt](RecordingFlow& g) { drawnAt.push_back(g.Updates); };
        if (pass == 3) vyx::platform::InjectMinimize(app->GLWindow->Handle, true);
        if (pass == 8) vyx::platform::InjectMinimize(app->GLWindow->Handle, false);
    });
    EXPECT_EQ(run.updates, 12);
    // The minimise reaches the window at the top of pass 4, the restore at the top of pass 9.
    EXPECT_EQ(drawnAt, (std::vector<int>{1, 2, 3, 9, 10, 11}));
    // Paced all along, minimised passes included: never a pass without its pause.
    EXPECT_EQ(run.sleeps, std::vector<uint32_t>(12, 11));
}

TEST_F(MainLoopTest, ClosingTheWindowEndsTheLoopInTheSamePass) {
    bool deleted = false;
    struct Watch {
        bool* flag;
        void OnDestroy(vyx::FlowObject*) { *flag = true; }
    } watch{&deleted};
    LoopRun run = RunLoop(2, 100, false, false, [&](RecordingFlow& f, int pass) {
        f.OnDestroy.Bind(&watch, &Watch::OnDestroy);
        if (pass == 3) vyx::platform::InjectClose(app->GLWindow->Handle);
    });
    // Pass 4 takes the close and the quit message before its frame step: no update runs there.
    EXPECT_EQ(run.updates, 3);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(app->Flow->State, vyx::FlowObject::FlowObjectState::Exit);
    EXPECT_TRUE(vyx::platform::IsWindowClosed(app->GLWindow->Handle));
}

// Closed while another window has the focus, with the game's inactive flags (no drawing, waiting for
// messages): the pass that takes the close ends the flow and the loop returns instead of waiting for a
// message that will never come. A loop that does not return within 20 s ends the test program.
TEST_F(MainLoopTest, ClosingAnInactiveWindowEndsTheLoopWithoutWaiting) {
    orvex_test::OtherClient other;
    ASSERT_TRUE(other.Open());
    enum Closing { CloseButton, Interrupt, Terminate };
    for (int mode : {2, 1})
        for (Closing closing : {CloseButton, Interrupt, Terminate}) {
            std::mutex lock;
            std::condition_variable ended;
            bool returned = false;
            std::thread watchdog([&] {
                std::unique_lock<std::mutex> hold(lock);
                if (!ended.wait_for(hold, std::chrono::seconds(20), [&] { return returned; })) {
                    std::fprintf(stderr, "the main loop still waits after the close (mode %d, closing %d)\n", mode,
                                 int(closing));
                    std::_Exit(1);
                }
            });
            bool asked = false;
            LoopRun run = RunLoop(mode, 100000, true, true, [&](RecordingFlow&, int pass) {
                if (pass == 1) other.TakeFocus();
                if (app->Active) {
                    // The focus change is on its way: it comes in with a later pass's messages.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return;
                }
                if (asked) return;
                asked = true;
                if (closing == CloseButton) other.AskToClose(vyx::platform::GetNativeWindowId(app->GLWindow->Handle));
                if (closing == Interrupt) raise(SIGINT);
                if (closing == Terminate) raise(SIGTERM);
            });
            {
                std::lock_guard<std::mutex> hold(lock);
                returned = true;
            }
            ended.notify_one();
            watchdog.join();
            EXPECT_TRUE(asked) << mode << " " << closing;
            EXPECT_EQ(app->Flow->State, vyx::FlowObject::FlowObjectState::Exit) << mode << " " << closing;
            EXPECT_TRUE(vyx::platform::IsWindowClosed(app->GLWindow->Handle)) << mode << " " << closing;
            EXPECT_GE(run.waits, 1) << mode << " " << closing; // it did wait while inactive and open
        }
}

} // namespace
