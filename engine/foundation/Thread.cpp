#include "foundation/Thread.h"

#include "platform/Clock.h"
#include "platform/Threads.h"

namespace vyx {

namespace {
constexpr int PriorityTable[7] = {-15, -2, -1, 0, 1, 2, 15};
}

int ThreadPriorityValue(int32_t index) {
    if (index < 0) index = 0;
    if (index > 6) index = 6;
    return PriorityTable[index];
}

Thread::Thread() {
    Priority.Bind(this, &Thread::GetPriority, &Thread::SetPriority);
    IsCurrentThread.Bind(this, &Thread::GetIsCurrentThread);
    IsLive.Bind(this, &Thread::GetIsLive);
}

Thread::~Thread() {
    // Cancel when a handle exists. A thread object deleted by its own body cannot wait for that
    // body: its thread is left to finish and frees its handle itself.
    if (!handle_) return;
    platform::ThreadHandle* handle = handle_;
    handle_ = nullptr;
    platform::CloseThread(handle);
}

void Thread::ThreadEntry(void* object) {
    auto* self = static_cast<Thread*>(object);
    self->Execute();
    if (self->OnEnd) self->OnEnd(self);
}

bool Thread::Start(int32_t priority) {
    if (handle_) {
        // One system thread per object at a time: a finished one is joined before the next starts.
        if (!platform::ThreadEnded(handle_)) return false;
        platform::CloseThread(handle_);
        handle_ = nullptr;
    }
    if (priority != ThreadPriorityStored) priority_ = priority;
    // The handle and the priority are stored before the body runs, so the body sees itself as live
    // and current; nothing here touches the object afterwards, since a body may delete it.
    return platform::CreateThread(&Thread::ThreadEntry, this, &threadId_, &handle_, ThreadPriorityValue(priority_)) !=
           nullptr;
}

void Thread::Cancel() {
    if (!handle_) return;
    if (platform::IsCurrentThread(handle_)) {
        // From the body itself only a request: the handle stays, so that the owner still waits for
        // the body to return before the object goes away.
        platform::RequestCancel(handle_);
        return;
    }
    platform::ThreadHandle* handle = handle_;
    handle_ = nullptr;
    platform::CloseThread(handle);
}

uint32_t Thread::Suspend() {
    return platform::SuspendThread(handle_);
}

uint32_t Thread::Resume() {
    return platform::ResumeThread(handle_);
}

void Thread::Wait(uint32_t ms) {
    if (handle_) platform::WaitThread(handle_, ms);
}

void Thread::Sleep(uint32_t ms) {
    platform::SleepMilliseconds(ms);
}

void Thread::SetPriority(ThreadPriority priority) {
    priority_ = priority;
    if (handle_) platform::SetThreadPriority(handle_, ThreadPriorityValue(priority));
}

bool Thread::GetIsCurrentThread() const {
    return platform::IsCurrentThread(handle_);
}

int Thread::GetSystemPriority() const {
    return platform::GetThreadPriority(handle_);
}

bool Thread::WaitIfSuspended() {
    return platform::WaitIfSuspended();
}

bool Thread::CancelRequested() {
    return platform::CancelRequested();
}

} // namespace vyx
