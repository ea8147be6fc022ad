// POSIX stand-in for the worker threads: std::thread, with an end that a
// waiting thread can notice while it serves messages sent to it.
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#include "platform/posix/message_queue.h"

namespace ttx::platform {
namespace {

std::atomic<ThreadStartFailureHook> threadStartFailureHook{nullptr};

struct PosixThread {
    PosixThread(ThreadRoutine threadRoutine, void* threadArgument)
        : routine(threadRoutine), argument(threadArgument) {}

    ThreadRoutine routine;
    void* argument;
    std::thread thread;
    std::atomic<bool> finished{false};
    std::mutex waiterMutex;
    posix::MessageQueue* waiter = nullptr;  // guarded by waiterMutex

    void Run() {
        routine(argument);
        finished.store(true);
        std::lock_guard lock(waiterMutex);
        if (waiter != nullptr) waiter->Wake();
    }
};

PosixThread* ToThread(ThreadHandle handle) { return static_cast<PosixThread*>(handle.native); }

}  // namespace

void SetThreadStartFailureHook(ThreadStartFailureHook hook) { threadStartFailureHook.store(hook); }

ThreadHandle StartThread(ThreadRoutine routine, void* argument, std::int32_t,
                         std::uint32_t& threadId) {
    static std::atomic<std::uint32_t> nextThreadId{1};
    const ThreadStartFailureHook hook = threadStartFailureHook.load();
    if (hook != nullptr && hook()) return {};
    auto* started = new (std::nothrow) PosixThread(routine, argument);
    if (started == nullptr) return {};
    try {
        started->thread = std::thread([started] { started->Run(); });
    } catch (const std::system_error&) {
        delete started;
        return {};
    }
    threadId = nextThreadId++;
    return ThreadHandle{started};
}

bool WaitForThreadEnd(ThreadHandle handle, ObservedSend* letGo) {
    PosixThread* waited = ToThread(handle);
    // Once: the stand-in knows which message this thread handles, and one
    // that it starts to handle while it waits here has handlers of its own.
    if (letGo != nullptr) letGo->ReplyIfHandledHere(0);
    const std::shared_ptr<posix::MessageQueue> own = posix::MessageQueue::OfThisThread();
    {
        std::lock_guard lock(waited->waiterMutex);
        waited->waiter = own.get();
    }
    own->ServeSentUntil([waited] { return waited->finished.load(); });
    {
        std::lock_guard lock(waited->waiterMutex);
        waited->waiter = nullptr;
    }
    waited->thread.join();
    return true;
}

void TerminateThreadByForce(ThreadHandle handle, std::uint32_t) {
    // A std::thread cannot be ended from outside; it is left to finish alone.
    ToThread(handle)->thread.detach();
}

void CloseThread(ThreadHandle handle) {
    PosixThread* closed = ToThread(handle);
    if (closed->thread.joinable()) closed->thread.join();
    delete closed;
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace ttx::platform
