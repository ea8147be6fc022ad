// Win32 side of the module services: the module's file name, the debugger
// output and memory that outlives the module.
#include "platform/module.h"

#include <windows.h>

namespace ttx::platform {

std::size_t ModuleFileName(ModuleHandle module, char* buffer, std::size_t size) {
    const DWORD length =
        GetModuleFileNameA(reinterpret_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
    // A name cut to the buffer's size is not NUL-terminated on every Windows.
    if (length >= size) buffer[size - 1] = '\0';
    return length;
}

void DebugOutput(const char* text) { OutputDebugStringA(text); }

void* ProcessLifetimeAllocate(std::size_t bytes) {
    // The process heap belongs to the process, not to this module: FreeLibrary
    // leaves it alone.
    return HeapAlloc(GetProcessHeap(), 0, bytes);
}

void ProcessLifetimeRelease(void* block) { HeapFree(GetProcessHeap(), 0, block); }

}  // namespace ttx::platform
