// Win32 side of the threads. A started thread holds a reference to the module
// that contains its code and drops it with FreeLibraryAndExitThread as its
// last act, so that a FreeLibrary by the host while the thread runs leaves the
// code mapped until the thread is gone.
#include "platform/thread.h"

#include <windows.h>

#include <atomic>
#include <new>

namespace ttx::platform {
namespace {

std::atomic<ThreadStartFailureHook> threadStartFailureHook{nullptr};

struct ThreadStart {
    ThreadRoutine routine;
    void* argument;
    HMODULE module;
};

DWORD WINAPI ThreadEntry(void* parameter) {
    const ThreadStart start = *static_cast<ThreadStart*>(parameter);
    delete static_cast<ThreadStart*>(parameter);
    const DWORD exitCode = start.routine(start.argument);
    if (start.module != nullptr) FreeLibraryAndExitThread(start.module, exitCode);
    return exitCode;
}

HMODULE ReferenceOwnModule() {
    HMODULE module = nullptr;
    // Counted reference to whichever image holds this code (the DLL, or a
    // test program that links it).
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&ThreadEntry), &module)) {
        return nullptr;
    }
    return module;
}

}  // namespace

void SetThreadStartFailureHook(ThreadStartFailureHook hook) { threadStartFailureHook.store(hook); }

ThreadHandle StartThread(ThreadRoutine routine, void* argument, std::int32_t priority,
                         std::uint32_t& threadId) {
    const ThreadStartFailureHook hook = threadStartFailureHook.load();
    if (hook != nullptr && hook()) return {};
    auto* start = new (std::nothrow) ThreadStart{routine, argument, ReferenceOwnModule()};
    if (start == nullptr) return {};
    DWORD id = 0;
    HANDLE handle = CreateThread(nullptr, 0, ThreadEntry, start, 0, &id);
    if (handle == nullptr) {
        if (start->module != nullptr) FreeLibrary(start->module);
        delete start;
        return {};
    }
    SetThreadPriority(handle, priority);
    threadId = id;
    return ThreadHandle{handle};
}

bool WaitForThreadEnd(ThreadHandle thread, ObservedSend* letGo) {
    HANDLE handle = thread.native;
    for (;;) {
        if (letGo != nullptr) letGo->ReplyIfHandledHere(0);
        // Serve messages sent to this thread while waiting: the thread being
        // waited for may be inside SendMessageA towards a window of ours.
        // Messages already queued count too: the test above looked at the
        // queue, which makes its messages no longer new.
        const DWORD result =
            MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_OBJECT_0 + 1) return false;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void TerminateThreadByForce(ThreadHandle thread, std::uint32_t exitCode) {
    TerminateThread(thread.native, exitCode);
}

void CloseThread(ThreadHandle thread) { CloseHandle(thread.native); }

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace ttx::platform
