// A thread object with a virtual body.
//
// Suspend, Resume and Cancel are cooperative: no thread is ever stopped from outside. A body that
// can be suspended calls WaitIfSuspended() at its check points and returns when it answers false
// (a cancel was asked for). Cancel asks, then waits for the body to return.
//
// A subclass whose body uses the subclass's own members must end the thread (Cancel or Wait) in
// its own destructor: the base destructor runs after those members are gone.
#pragma once

#include "foundation/Closure.h"
#include "foundation/Property.h"
#include "foundation/ThreadMutex.h"

#include <cstdint>

namespace vyx {

namespace platform {
struct ThreadHandle;
}

// Index into the priority table: 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above normal,
// 5 highest, 6 time critical.
enum ThreadPriority : int32_t {
    ThreadPriorityIdle = 0,
    ThreadPriorityLowest = 1,
    ThreadPriorityBelowNormal = 2,
    ThreadPriorityNormal = 3,
    ThreadPriorityAboveNormal = 4,
    ThreadPriorityHighest = 5,
    ThreadPriorityTimeCritical = 6,
    // For Start: the index already stored (3 unless Priority was set).
    ThreadPriorityStored = -1,
};

// The Win32 priority of a table index (indexes outside 0..6 are taken as the nearest end).
int ThreadPriorityValue(int32_t index);

class Thread : public ThreadMutex {
public:
    Thread();
    ~Thread() override;

    // The body, run on the new thread.
    virtual void Execute() = 0;
    // Stores the priority index (unless ThreadPriorityStored), starts the body at once and applies the
    // priority. A thread whose previous body has returned is joined first; false (nothing started)
    // while a body still runs or when the system refuses.
    virtual bool Start(int32_t priority = ThreadPriorityStored);
    // Asks the body to stop, waits until it has returned, and closes the handle. Called from the body
    // itself it only asks (the body sees the request at its next check point) and keeps the handle,
    // so the owner's Wait, Cancel or destructor still waits for the body to return.
    virtual void Cancel();
    // The suspend count before the change; 0xFFFFFFFF without a thread.
    virtual uint32_t Suspend();
    virtual uint32_t Resume();
    // Waits for the body to return, at most ms milliseconds (0: no limit); nothing without a thread.
    // May be repeated.
    virtual void Wait(uint32_t ms = 0);

    // The calling thread sleeps ms milliseconds.
    static void Sleep(uint32_t ms);

    ThreadPriority GetPriority() const { return static_cast<ThreadPriority>(priority_); }
    // Stores the index; with a thread its priority changes at once, otherwise at the next Start.
    void SetPriority(ThreadPriority priority);
    // A handle exists: started and not cancelled (still true after the body has returned).
    bool GetIsLive() const { return handle_ != nullptr; }
    bool GetIsCurrentThread() const;
    uint32_t GetThreadId() const { return threadId_; }
    // The Win32 priority last asked of the system for the running thread (0 without one).
    int GetSystemPriority() const;

    Property<ThreadPriority> Priority;
    Property<const bool> IsCurrentThread;
    Property<const bool> IsLive;
    // Called on the thread itself after the body returns, when set.
    Closure<void(Thread* sender)> OnEnd;

protected:
    // For the body: blocks while suspended; false when the body should return (a cancel was asked).
    static bool WaitIfSuspended();
    static bool CancelRequested();

private:
    static void ThreadEntry(void* object);

    uint32_t threadId_ = 0;
    platform::ThreadHandle* handle_ = nullptr;
    int32_t priority_ = ThreadPriorityNormal;
};

} // namespace vyx
