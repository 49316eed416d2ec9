/*
 * Runs small thread subclasses under the control of the test and checks what their bodies, their
 * owner and the system see of them. A test starts a body, then opens its gate, suspends it or
 * cancels it. Results kept in plain fields are read after Wait has returned, while counters
 * watched during the run are atomic. Bodies that use members of their subclass are cancelled in
 * that subclass's destructor. The last test holds a recursive mutex while a second thread probes
 * it.
 */
#include "foundation/Thread.h"
#include "foundation/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

// A body that blocks until the test lets it go.
class GatedThread : public vyx::Thread {
public:
    // The body uses gate and runs, which are destroyed before the base destructor runs, so the
    // thread has to be finished here.
    ~GatedThread() override { Cancel(); }
    void Execute() override {
        // Counted before blocking: a value of 1 shows that the body was entered, not that it has
        // ended.
        ++runs;
        gate.Acquire(0);
    }
    vyx::Semaphore gate{0, 16};
    std::atomic<int> runs{0};
};

// A body that loops through its check points until cancelled.
class LoopingThread : public vyx::Thread {
public:
    ~LoopingThread() override { Cancel(); }
    void Execute() override {
        // One call serves as both pause and exit: it holds a suspended body and returns false once
        // cancellation is requested.
        while (WaitIfSuspended()) {
            ++passes;
            Sleep(1);
        }
        // Reached only by leaving the loop, so true proves that the body ran to its end.
        stopped = true;
    }
    std::atomic<long> passes{0};
    std::atomic<bool> stopped{false};
};

using Clock = std::chrono::steady_clock;

TEST(ThreadTest, WaitWithoutLimitReturnsAfterTheBody) {
    GatedThread t;
    ASSERT_TRUE(t.Start());
    t.gate.Release(1);
    t.Wait(0);
    EXPECT_EQ(t.runs, 1);
    EXPECT_TRUE(t.IsLive); // the handle is kept after the body returned
    t.Wait(0);             // repeated waits are fine
    t.Wait(10);
}

TEST(ThreadTest, WaitWithLimitReturnsWhileTheBodyRuns) {
    GatedThread t;
    ASSERT_TRUE(t.Start());
    auto before = Clock::now();
    t.Wait(50);
    // The gate is still closed, so an unlimited wait would hang. Five seconds for a 50 ms wait
    // leaves room for a busy machine.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(t.GetIsLive());
    t.gate.Release(1);
    t.Wait(0);
}

TEST(ThreadTest, WaitAndCancelWithoutThreadDoNothing) {
    GatedThread t;
    t.Wait(0);
    t.Cancel();
    EXPECT_FALSE(t.GetIsLive());
    // Both calls normally return the previous suspend count; this value means there was no thread
    // to act on.
    EXPECT_EQ(t.Suspend(), 0xFFFFFFFFu);
    EXPECT_EQ(t.Resume(), 0xFFFFFFFFu);
}

TEST(ThreadTest, PrioritySetBeforeStartIsAppliedAtStart) {
    GatedThread t;
    t.Priority = vyx::ThreadPriorityHighest;
    EXPECT_EQ(t.Priority, 5);
    EXPECT_EQ(t.GetSystemPriority(), 0); // nothing asked of the system yet
    ASSERT_TRUE(t.Start());
    // Index 5 of the table checked in PriorityTable is 2; below, index 0 gives -15 and index 1
    // gives -2.
    EXPECT_EQ(t.GetSystemPriority(), 2);
    t.Priority = vyx::ThreadPriorityIdle;
    EXPECT_EQ(t.GetSystemPriority(), -15);
    t.gate.Release(1);
    t.Wait(0);

    ASSERT_TRUE(t.Start(vyx::ThreadPriorityLowest)); // an index given to Start is stored
    EXPECT_EQ(t.Priority, 1);
    EXPECT_EQ(t.GetSystemPriority(), -2);
    t.gate.Release(1);
}

TEST(ThreadTest, PriorityTable) {
    const int expected[7] = {-15, -2, -1, 0, 1, 2, 15};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(vyx::ThreadPriorityValue(i), expected[i]) << i;
}

TEST(ThreadTest, SuspendAndResumeAreCooperativeAndCounted) {
    LoopingThread t;
    ASSERT_TRUE(t.Start());
    // Waits for a first pass, so that the body is known to be looping before it is suspended.
    while (t.passes == 0)
        vyx::Thread::Sleep(1);
    // Each call returns the count from before it: 0 and 1 going up, then 2 and 1 coming down. The
    // extra Resume finds 0 and must not push the count below it.
    EXPECT_EQ(t.Suspend(), 0u);
    EXPECT_EQ(t.Suspend(), 1u);
    // Once the body reaches its check point it stays there.
    vyx::Thread::Sleep(20);
    long held = t.passes;
    vyx::Thread::Sleep(20);
    EXPECT_EQ(t.passes, held);
    EXPECT_EQ(t.Resume(), 2u);
    EXPECT_EQ(t.Resume(), 1u);
    EXPECT_EQ(t.Resume(), 0u);
    while (t.passes == held)
        vyx::Thread::Sleep(1);
}

TEST(ThreadTest, CancelEndsASuspendedBody) {
    LoopingThread t;
    ASSERT_TRUE(t.Start());
    // This may land before the body's first check point; Cancel has to end the body in either
    // case.
    t.Suspend();
    t.Cancel();
    EXPECT_TRUE(t.stopped);
    EXPECT_FALSE(t.GetIsLive());
}

struct EndWatcher {
    void Ended(vyx::Thread* s) {
        onThread = s->IsCurrentThread;
        runsThen = static_cast<GatedThread*>(s)->runs.load();
        // Stored last, so a non-null sender means that the other two fields are already set.
        sender = s;
    }
    std::atomic<vyx::Thread*> sender{nullptr};
    std::atomic<bool> onThread{false};
    std::atomic<int> runsThen{-1};
};

TEST(ThreadTest, OnEndRunsOnTheThreadAfterTheBody) {
    // Declared before the thread, so it is destroyed after it and outlives any callback.
    EndWatcher seen;
    GatedThread t;
    t.OnEnd.Bind(&seen, &EndWatcher::Ended);
    ASSERT_TRUE(t.Start());
    EXPECT_FALSE(t.IsCurrentThread);
    t.gate.Release(1);
    t.Wait(0);
    EXPECT_EQ(seen.sender.load(), &t);
    EXPECT_TRUE(seen.onThread);
    EXPECT_EQ(seen.runsThen, 1);
}

// A body that returns at once: it already sees itself as the live, current thread.
class QuickThread : public vyx::Thread {
public:
    ~QuickThread() override { Cancel(); }
    void Execute() override {
        sawCurrent = IsCurrentThread;
        sawLive = IsLive;
    }
    bool sawCurrent = false, sawLive = false;
};

TEST(ThreadTest, TheBodySeesItsOwnHandleFromItsFirstStep) {
    // Start and the new thread's first step race each other, so one pass could succeed by luck.
    for (int i = 0; i < 20; ++i) {
        QuickThread t;
        ASSERT_TRUE(t.Start());
        t.Wait(0);
        EXPECT_TRUE(t.sawCurrent) << i;
        EXPECT_TRUE(t.sawLive) << i;
    }
}

// Cancel called by the body itself cannot wait for the body: it asks, and the body sees the request
// at its next check point. The handle stays, so the owner still waits for the body before the object
// goes away.
class SelfCancellingThread : public vyx::Thread {
public:
    ~SelfCancellingThread() override { Cancel(); }
    void Execute() override {
        Cancel();
        liveAfter = IsLive;
        sawCancel = CancelRequested();
        goOn = WaitIfSuspended();
    }
    // The initial values are the opposite of the expected ones, so a body that never ran fails the
    // test.
    bool liveAfter = false, sawCancel = false, goOn = true;
};

TEST(ThreadTest, CancelFromTheBodyIsARequest) {
    SelfCancellingThread t;
    ASSERT_TRUE(t.Start());
    t.Wait(0);
    EXPECT_TRUE(t.liveAfter);
    EXPECT_TRUE(t.sawCancel);
    EXPECT_FALSE(t.goOn);
    EXPECT_TRUE(t.GetIsLive());
    t.Cancel();
    EXPECT_FALSE(t.GetIsLive());
}

// A thread object deleted by its own body, as a fire-and-forget job does.
class SelfDeletingThread : public vyx::Thread {
public:
    explicit SelfDeletingThread(vyx::Semaphore& done) : done_(done) {}
    void Execute() override {}
    void Ended(vyx::Thread*) {
        // The reference is copied out because done_ is gone after the delete. Releasing last means
        // that the test wakes only once the object has been destroyed.
        vyx::Semaphore& done = done_;
        delete this;
        done.Release(1);
    }
    vyx::Semaphore& done_;
};

TEST(ThreadTest, DeletedByItsOwnBody) {
    vyx::Semaphore done(0, 1);
    auto* t = new SelfDeletingThread(done);
    t->OnEnd.Bind(t, &SelfDeletingThread::Ended);
    ASSERT_TRUE(t->Start());
    EXPECT_TRUE(done.Acquire(0));
}

TEST(ThreadTest, StartAgainJoinsTheFinishedThreadAndRefusesARunningOne) {
    GatedThread t;
    ASSERT_TRUE(t.Start());
    EXPECT_FALSE(t.Start()); // the first body still runs
    t.gate.Release(1);
    t.Wait(0);
    ASSERT_TRUE(t.Start());
    // The first body used up the earlier release, so the second run needs its own.
    t.gate.Release(1);
    t.Wait(0);
    EXPECT_EQ(t.runs, 2);
}

TEST(ThreadTest, DestroyingFinishedAndNeverStartedThreads) {
    {
        auto* t = new GatedThread;
        ASSERT_TRUE(t->Start());
        t->gate.Release(1);
        t->Wait(0);
        delete t;
    }
    delete new GatedThread;
}

TEST(ThreadMutexTest, RecursiveForTheOwnerAndRefusedToOthers) {
    vyx::ThreadMutex m;
    m.Lock();
    EXPECT_TRUE(m.TryLock());
    EXPECT_TRUE(m.WaitLock(0));

    class Prober : public vyx::Thread {
    public:
        explicit Prober(vyx::ThreadMutex& m) : m_(m) {}
        ~Prober() override { Cancel(); }
        void Execute() override {
            tried = m_.TryLock();
            if (tried) m_.Unlock();
            waited = m_.WaitLock(20);
            if (waited) m_.Unlock();
        }
        vyx::ThreadMutex& m_;
        // Both start true, so the false results below must have been written by the body.
        bool tried = true, waited = true;
    };
    Prober held(m);
    ASSERT_TRUE(held.Start());
    held.Wait(0);
    EXPECT_FALSE(held.tried);
    EXPECT_FALSE(held.waited);

    // Three successful locks by the owner need three unlocks before another thread can get in.
    m.Unlock();
    m.Unlock();
    m.Unlock();
    Prober freed(m);
    ASSERT_TRUE(freed.Start());
    freed.Wait(0);
    EXPECT_TRUE(freed.tried);
    EXPECT_TRUE(freed.waited);
}

} // namespace
