#include "platform/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vyx::platform {

struct LockHandle {
    std::recursive_timed_mutex mutex;
};

LockHandle* CreateRecursiveLock() {
    return new (std::nothrow) LockHandle;
}
void DestroyLock(LockHandle* lock) {
    delete lock;
}
void LockEnter(LockHandle* lock) {
    lock->mutex.lock();
}
bool LockTryEnter(LockHandle* lock) {
    return lock->mutex.try_lock();
}
bool LockEnterFor(LockHandle* lock, uint32_t ms) {
    return lock->mutex.try_lock_for(std::chrono::milliseconds(ms));
}
void LockLeave(LockHandle* lock) {
    lock->mutex.unlock();
}

struct ThreadHandle {
    pthread_t thread{};
    ThreadProc proc = nullptr;
    void* arg = nullptr;
    uint32_t id = 0;
    pid_t tid = 0;
    int priority = 0;

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;  // tid is known
    bool released = false; // the creator has stored the handle: the body may run
    bool ended = false;
    bool joined = false;
    bool detached = false; // closed from its own body: Entry frees the handle when the body returns
    bool cancel = false;
    uint32_t suspendCount = 0;
};

namespace {

std::atomic<uint32_t> nextThreadId{1};
thread_local ThreadHandle* currentHandle = nullptr;
thread_local uint32_t currentId = 0;

void* Entry(void* p) {
    auto* h = static_cast<ThreadHandle*>(p);
    currentHandle = h;
    currentId = h->id;
    {
        std::unique_lock<std::mutex> lock(h->mutex);
        h->tid = static_cast<pid_t>(syscall(SYS_gettid));
        h->started = true;
        h->changed.notify_all();
        h->changed.wait(lock, [h] { return h->released; });
    }
    h->proc(h->arg);
    bool detached;
    {
        std::lock_guard<std::mutex> guard(h->mutex);
        h->ended = true;
        detached = h->detached;
    }
    currentHandle = nullptr;
    if (detached) {
        delete h; // nobody else holds it any more
        return nullptr;
    }
    h->changed.notify_all();
    return nullptr;
}

// Joins once; the caller has seen ended.
void JoinOnce(ThreadHandle* h) {
    bool join = false;
    {
        std::lock_guard<std::mutex> guard(h->mutex);
        if (!h->joined) {
            h->joined = true;
            join = true;
        }
    }
    if (join) pthread_join(h->thread, nullptr);
}

int NiceOf(int win32Priority) {
    if (win32Priority <= -15) return 19;
    if (win32Priority >= 15) return -20;
    switch (win32Priority) {
    case -2:
        return 10;
    case -1:
        return 5;
    case 0:
        return 0;
    case 1:
        return -5;
    case 2:
        return -10;
    default:
        return win32Priority < 0 ? 5 : -5;
    }
}

} // namespace

ThreadHandle* CreateThread(ThreadProc proc, void* arg, uint32_t* id, ThreadHandle** handle, int win32Priority) {
    auto* h = new (std::nothrow) ThreadHandle;
    if (!h) return nullptr;
    h->proc = proc;
    h->arg = arg;
    h->id = nextThreadId.fetch_add(1);
    if (pthread_create(&h->thread, nullptr, Entry, h) != 0) {
        delete h;
        return nullptr;
    }
    // The system thread id is needed for priorities; it is known once the thread runs. The body
    // starts only after the id and the handle are stored where it can see them.
    {
        std::unique_lock<std::mutex> lock(h->mutex);
        h->changed.wait(lock, [h] { return h->started; });
        if (id) *id = h->id;
        if (handle) *handle = h;
        // The priority is set before the body runs: once it runs, its owner may already be gone.
        h->priority = win32Priority;
        setpriority(PRIO_PROCESS, static_cast<id_t>(h->tid), NiceOf(win32Priority)); // refusal is ignored
        h->released = true;
    }
    h->changed.notify_all();
    return h;
}

bool WaitThread(ThreadHandle* h, uint32_t ms) {
    if (!h) return false;
    if (IsCurrentThread(h)) return false; // a thread cannot wait for itself to end
    {
        std::unique_lock<std::mutex> lock(h->mutex);
        if (ms == 0)
            h->changed.wait(lock, [h] { return h->ended; });
        else if (!h->changed.wait_for(lock, std::chrono::milliseconds(ms), [h] { return h->ended; }))
            return false;
    }
    JoinOnce(h);
    return true;
}

bool ThreadEnded(ThreadHandle* h) {
    std::lock_guard<std::mutex> guard(h->mutex);
    return h->ended;
}

void CloseThread(ThreadHandle* h) {
    if (!h) return;
    if (IsCurrentThread(h)) {
        // Closed from its own body: nobody can join it, so it detaches and Entry frees the handle
        // once the body returns. Until then the body still sees its cancel request.
        RequestCancel(h);
        pthread_detach(h->thread);
        std::lock_guard<std::mutex> guard(h->mutex);
        h->joined = true;
        h->detached = true;
        return;
    }
    RequestCancel(h);
    WaitThread(h, 0);
    delete h;
}

bool IsCurrentThread(const ThreadHandle* h) {
    return h && currentHandle == h;
}

void SetThreadPriority(ThreadHandle* h, int win32Priority) {
    if (!h) return;
    pid_t tid;
    {
        std::lock_guard<std::mutex> guard(h->mutex);
        h->priority = win32Priority;
        tid = h->tid;
        if (h->ended) return;
    }
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(win32Priority)); // refusal is ignored
}

int GetThreadPriority(const ThreadHandle* h) {
    if (!h) return 0;
    auto* m = const_cast<ThreadHandle*>(h);
    std::lock_guard<std::mutex> guard(m->mutex);
    return m->priority;
}

uint32_t SuspendThread(ThreadHandle* h) {
    if (!h) return 0xFFFFFFFFu;
    std::lock_guard<std::mutex> guard(h->mutex);
    uint32_t before = h->suspendCount;
    if (before < 127) // the Win32 maximum suspend count
        ++h->suspendCount;
    else
        return 0xFFFFFFFFu;
    return before;
}

uint32_t ResumeThread(ThreadHandle* h) {
    if (!h) return 0xFFFFFFFFu;
    uint32_t before;
    {
        std::lock_guard<std::mutex> guard(h->mutex);
        before = h->suspendCount;
        if (before > 0) --h->suspendCount;
    }
    h->changed.notify_all();
    return before;
}

void RequestCancel(ThreadHandle* h) {
    if (!h) return;
    {
        std::lock_guard<std::mutex> guard(h->mutex);
        h->cancel = true;
    }
    h->changed.notify_all();
}

bool WaitIfSuspended() {
    ThreadHandle* h = currentHandle;
    if (!h) return false;
    std::unique_lock<std::mutex> lock(h->mutex);
    h->changed.wait(lock, [h] { return h->cancel || h->suspendCount == 0; });
    return !h->cancel;
}

bool CancelRequested() {
    ThreadHandle* h = currentHandle;
    if (!h) return false;
    std::lock_guard<std::mutex> guard(h->mutex);
    return h->cancel;
}

uint32_t CurrentThreadId() {
    if (currentId == 0) currentId = nextThreadId.fetch_add(1);
    return currentId;
}

struct SemaphoreHandle {
    std::mutex mutex;
    std::condition_variable available;
    int32_t count = 0;
    int32_t maximum = 0;
};

SemaphoreHandle* CreateSemaphore(int32_t initial, int32_t maximum) {
    if (initial < 0 || maximum < 1 || initial > maximum) return nullptr;
    auto* s = new (std::nothrow) SemaphoreHandle;
    if (!s) return nullptr;
    s->count = initial;
    s->maximum = maximum;
    return s;
}

void DestroySemaphore(SemaphoreHandle* s) {
    delete s;
}

bool SemaphoreRelease(SemaphoreHandle* s, int32_t count) {
    if (!s || count < 1) return false;
    // Notified under the lock: a waiter that takes the unit may destroy the semaphore at once, and
    // must not do so while this call still touches it.
    std::lock_guard<std::mutex> guard(s->mutex);
    if (count > s->maximum - s->count) return false;
    s->count += count;
    if (count == 1)
        s->available.notify_one();
    else
        s->available.notify_all();
    return true;
}

bool SemaphoreTryAcquire(SemaphoreHandle* s) {
    if (!s) return false;
    std::lock_guard<std::mutex> guard(s->mutex);
    if (s->count == 0) return false;
    --s->count;
    return true;
}

bool SemaphoreAcquire(SemaphoreHandle* s, uint32_t ms) {
    if (!s) return false;
    std::unique_lock<std::mutex> lock(s->mutex);
    auto ready = [s] { return s->count > 0; };
    if (ms == WaitForever)
        s->available.wait(lock, ready);
    else if (!s->available.wait_for(lock, std::chrono::milliseconds(ms), ready))
        return false;
    --s->count;
    return true;
}

} // namespace vyx::platform
