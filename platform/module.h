// The loaded module itself: its instance handle and file name, its heap, the
// debugger output, and whether the process is exiting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ttx::platform {

using ModuleHandle = std::uintptr_t;

// Writes the module's full file name, NUL-terminated, into buffer
// (GetModuleFileNameA). Returns its length, 0 on failure.
std::size_t ModuleFileName(ModuleHandle module, char* buffer, std::size_t size);

// Writes text to the debugger output (OutputDebugStringA).
void DebugOutput(const char* text);

// Memory from the general heap; null when it cannot be had.
void* HeapAllocate(std::size_t bytes);
void HeapRelease(void* block);

// A seam for tests: while a hook is set, HeapAllocate asks it first and
// fails when it answers true. Null removes the hook.
using AllocationFailureHook = bool (*)(std::size_t bytes);
void SetAllocationFailureHook(AllocationFailureHook hook);

// Memory that stays valid until the process ends, even after the module has
// been unloaded: for data whose address the host may keep. A block that was
// never handed out may be given back with ProcessLifetimeRelease.
void* ProcessLifetimeAllocate(std::size_t bytes);
void ProcessLifetimeRelease(void* block);

// True once the process has begun to exit; from then on nothing may wait,
// lock or free (on Win32 the loader lock is held and other threads are gone).
bool ProcessIsExiting();
void MarkProcessExiting();

}  // namespace ttx::platform
