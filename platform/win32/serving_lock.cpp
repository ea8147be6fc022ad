// Win32 side of the serving lock: the owner's thread identifier, taken with
// a compare-and-swap, and an auto-reset event that each Leave signals to wake
// one waiter, which tries again. The wait is MsgWaitForMultipleObjectsEx, so
// that messages sent to the waiting thread are handled meanwhile.
#include "platform/serving_lock.h"

#include <windows.h>

#include <atomic>

#include "platform/cache_line.h"

namespace ttx::platform {

struct alignas(cacheLineSize) ServingLock::State {
    std::atomic<DWORD> owner{0};
    HANDLE freed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
};

ServingLock::ServingLock() : state(std::make_unique<State>()) {}

ServingLock::~ServingLock() {
    if (state->freed != nullptr) CloseHandle(state->freed);
}

void ServingLock::Enter(BeforeSleep beforeSleep, void* context) {
    const DWORD self = GetCurrentThreadId();
    for (;;) {
        DWORD free = 0;
        if (state->owner.compare_exchange_strong(free, self)) return;
        if (beforeSleep != nullptr) beforeSleep(context);
        // Without its event the lock is tried again every millisecond.
        const DWORD handles = state->freed != nullptr ? 1 : 0;
        const DWORD result =
            MsgWaitForMultipleObjectsEx(handles, &state->freed, handles != 0 ? INFINITE : 1,
                                        QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0 + handles) {
            // Handles every message sent to this thread's windows.
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

void ServingLock::Leave() {
    state->owner.store(0);
    if (state->freed != nullptr) SetEvent(state->freed);
}

bool ServingLock::HeldByCallingThread() const {
    return state->owner.load() == GetCurrentThreadId();
}

}  // namespace ttx::platform
