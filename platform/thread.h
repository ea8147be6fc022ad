// Threads as the worker needs them: created with a Windows priority, waited
// for, and on Win32 holding a reference to the module while they run, so that
// FreeLibrary never unmaps code that a thread still executes.
#pragma once

#include <cstdint>

#include "platform/observed_send.h"

namespace ttx::platform {

using ThreadRoutine = std::uint32_t (*)(void* argument);

struct ThreadHandle {
    void* native = nullptr;
    explicit operator bool() const { return native != nullptr; }
};

// Starts routine(argument) on a new thread at the given Windows thread
// priority. Returns a null handle when the thread cannot be created.
ThreadHandle StartThread(ThreadRoutine routine, void* argument, std::int32_t priority,
                         std::uint32_t& threadId);

// A seam for tests: while a hook is set, StartThread asks it first and
// fails, as when the system cannot create a thread, when it answers true.
// Null removes the hook.
using ThreadStartFailureHook = bool (*)();
void SetThreadStartFailureHook(ThreadStartFailureHook hook);

// Waits without time limit for the thread to end. Messages that other threads
// send to the calling thread's windows are served meanwhile, so a sender that
// waits for this thread cannot deadlock with it; and before it sleeps, the
// wait lets letGo's send return if the calling thread is handling it (letGo
// may be null), since the thread waited for may be that very sender. False
// when the wait fails.
bool WaitForThreadEnd(ThreadHandle thread, ObservedSend* letGo);

// Ends a thread by force, for when waiting for it failed.
void TerminateThreadByForce(ThreadHandle thread, std::uint32_t exitCode);

// Releases the handle of a thread that has ended.
void CloseThread(ThreadHandle thread);

void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace ttx::platform
