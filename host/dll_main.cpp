// The DLL entry point: keeps the module's instance handle, and notes when the
// process is exiting, so that the parser is then left alone: other threads
// are gone and the loader lock is held, so nothing may wait, lock or free.
#include <windows.h>

#include "host/module_context.h"
#include "platform/module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        ttx::Values().moduleHandle = reinterpret_cast<ttx::platform::ModuleHandle>(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        ttx::platform::MarkProcessExiting();
    }
    return TRUE;
}
