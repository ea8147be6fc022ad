// Win32 side of the module services: the module's file name, the debugger
// output, the heaps and the exit flag that the DLL entry point raises.
#include "platform/module.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace ttx::platform {
namespace {

std::atomic<bool> processExiting{false};

}  // namespace

std::size_t ModuleFileName(ModuleHandle module, char* buffer, std::size_t size) {
    const DWORD length =
        GetModuleFileNameA(reinterpret_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
    // A name cut to the buffer's size is not NUL-terminated on every Windows.
    if (length >= size) buffer[size - 1] = '\0';
    return length;
}

void DebugOutput(const char* text) { OutputDebugStringA(text); }

void* HeapAllocate(std::size_t bytes) { return std::malloc(bytes); }

void HeapRelease(void* block) { std::free(block); }

void* ProcessLifetimeAllocate(std::size_t bytes) {
    // The process heap belongs to the process, not to this module: FreeLibrary
    // leaves it alone.
    return HeapAlloc(GetProcessHeap(), 0, bytes);
}

bool ProcessIsExiting() { return processExiting.load(); }

void MarkProcessExiting() { processExiting.store(true); }

}  // namespace ttx::platform
