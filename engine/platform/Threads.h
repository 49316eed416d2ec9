// Threads, locks and counting semaphores on pthreads and the standard library.
// A thread is never stopped from outside: suspension and cancellation are requests that the
// thread's body honours at its own check points (WaitIfSuspended).
#pragma once

#include <cstdint>

namespace vyx::platform {

// A recursive lock that can also be taken with a time limit.
struct LockHandle;
LockHandle* CreateRecursiveLock();
void DestroyLock(LockHandle* lock);
void LockEnter(LockHandle* lock);
bool LockTryEnter(LockHandle* lock);
bool LockEnterFor(LockHandle* lock, uint32_t ms);
void LockLeave(LockHandle* lock);

// A running thread. The handle owns the system thread: it is joined exactly once, by the first
// wait that sees the thread ended or by CloseThread.
struct ThreadHandle;
using ThreadProc = void (*)(void* arg);

// Starts proc(arg) at once on a new thread; null when the system refuses. *id gets a small
// process-unique number for the thread and *handle (when given) the handle, both before proc runs.
ThreadHandle* CreateThread(ThreadProc proc, void* arg, uint32_t* id, ThreadHandle** handle = nullptr,
                           int win32Priority = 0);
// Waits for the thread to end, at most ms milliseconds (0: no limit). True when it has ended.
bool WaitThread(ThreadHandle* thread, uint32_t ms);
bool ThreadEnded(ThreadHandle* thread);
// Asks the thread to stop (see CancelRequested), lifts any suspension, waits for the thread to end
// and frees the handle. Called on the thread itself it cannot wait: the thread is detached and frees
// the handle when its procedure returns.
void CloseThread(ThreadHandle* thread);
bool IsCurrentThread(const ThreadHandle* thread);

// Best effort: the Win32-style priority (-15 idle ... 0 normal ... 15 time critical) becomes the
// thread's nice value; raising it may be refused without privileges, which is ignored.
void SetThreadPriority(ThreadHandle* thread, int win32Priority);
// The last priority asked for through SetThreadPriority (0 before any), whether or not the system took it.
int GetThreadPriority(const ThreadHandle* thread);

// Cooperative suspension: the counts as the Win32 calls report them (the count before the change).
uint32_t SuspendThread(ThreadHandle* thread);
uint32_t ResumeThread(ThreadHandle* thread);
void RequestCancel(ThreadHandle* thread);

// Called on a thread made by CreateThread (false on any other): blocks while the thread is
// suspended; false when the thread has been asked to stop.
bool WaitIfSuspended();
bool CancelRequested();

uint32_t CurrentThreadId();

// Counting semaphore with a maximum. Null when the counts are invalid (initial < 0, max < 1,
// initial > max).
struct SemaphoreHandle;
SemaphoreHandle* CreateSemaphore(int32_t initial, int32_t maximum);
void DestroySemaphore(SemaphoreHandle* semaphore);
// Adds count units; false (and no change) when count < 1 or the maximum would be passed.
bool SemaphoreRelease(SemaphoreHandle* semaphore, int32_t count);
bool SemaphoreTryAcquire(SemaphoreHandle* semaphore);
// Takes one unit, waiting at most ms milliseconds; WaitForever waits without limit.
constexpr uint32_t WaitForever = 0xFFFFFFFFu;
bool SemaphoreAcquire(SemaphoreHandle* semaphore, uint32_t ms);

} // namespace vyx::platform
