// The DLL entry point: keeps the module's instance handle, and notes when the
// process is exiting, so that the parser is then left alone: other threads
// are gone and the loader lock is held, so nothing may wait, lock or free.
// With it, what the static C++ runtime needs so that a load of the module
// leaves nothing behind but what the module hands out: the runtime expects
// to live as long as the process and frees nothing of its own at unload.
#include <windows.h>

#include "host/module_context.h"
#include "platform/module.h"

namespace __gnu_cxx {
// libstdc++'s release of its emergency exception pool (about 19 KB, which its
// own constructor takes at load), made for memory checkers.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// Constructed before, and so destroyed after, every static object of default
// priority (the parser among them): no code of the module runs after its
// destructor, so nothing can want the pool any more. At process exit the
// pool stays, like everything else then.
struct RuntimeRelease {
    RuntimeRelease() = default;
    RuntimeRelease(const RuntimeRelease&) = delete;
    RuntimeRelease& operator=(const RuntimeRelease&) = delete;
    ~RuntimeRelease() {
        if (!ttx::platform::ProcessIsExiting()) __gnu_cxx::__freeres();
    }
};

[[gnu::init_priority(101)]] RuntimeRelease runtimeRelease;

BOOL CALLBACK RunOnceRoutine(PINIT_ONCE, PVOID routine, PVOID*) {
    reinterpret_cast<void (*)()>(routine)();
    return TRUE;
}

}  // namespace

// Every pthread_once of the static runtime, in place of the thread library's
// (the link wraps it: host/CMakeLists.txt). The runtime's unwinder runs one
// as it registers the module's frames at load; the thread library's
// pthread_once makes, for the calling thread, a thread record with a TLS
// slot, two handles and about 300 bytes that it frees only when that thread
// ends, and never once the module is gone: the host's thread that loads
// the module would lose a TLS slot at each load, and the process would abort
// once the slots ran out, after about a thousand loads. The system's one-time
// initialisation gives the same guarantee, that every caller returns after
// the routine has run once, and keeps nothing. A routine must not throw, as
// no exception unwinds through the system's frames; the runtime's do not.
extern "C" int __wrap_pthread_once(long* once, void (*routine)()) {
    static_assert(sizeof(long) == sizeof(INIT_ONCE), "the flag holds an INIT_ONCE");
    InitOnceExecuteOnce(reinterpret_cast<PINIT_ONCE>(once), RunOnceRoutine,
                        reinterpret_cast<PVOID>(routine), nullptr);
    return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        ttx::Values().moduleHandle = reinterpret_cast<ttx::platform::ModuleHandle>(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        ttx::platform::MarkProcessExiting();
    }
    return TRUE;
}
