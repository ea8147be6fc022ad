// The module's threads in the Windows test process: those of a Toolhelp
// snapshot whose start address lies in the loaded module's image. (A count
// of every thread would take in the threads that Wine starts for itself.)
#include "tests/host/process_threads.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdint>

namespace ttx::test {
namespace {

constexpr char moduleName[] = "TeletextParser.module";
// The information class of NtQueryInformationThread that gives the address
// at which the thread started.
constexpr ULONG startAddressClass = 9;

using QueryThread = LONG(WINAPI*)(HANDLE thread, ULONG informationClass, void* information,
                                  ULONG length, ULONG* returned);

std::uintptr_t StartAddress(DWORD threadId, QueryThread query) {
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) return 0;
    void* start = nullptr;
    const LONG status = query(thread, startAddressClass, &start, sizeof start, nullptr);
    CloseHandle(thread);
    return status == 0 ? reinterpret_cast<std::uintptr_t>(start) : 0;
}

}  // namespace

std::size_t ModuleThreadCandidates() {
    const HMODULE module = GetModuleHandleA(moduleName);
    const auto query = reinterpret_cast<QueryThread>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    if (module == nullptr || query == nullptr) return 0;
    const auto base = reinterpret_cast<std::uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + static_cast<std::uintptr_t>(dos->e_lfanew));
    const std::uintptr_t end = base + nt->OptionalHeader.SizeOfImage;

    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    std::size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        const std::uintptr_t start = StartAddress(entry.th32ThreadID, query);
        if (start >= base && start < end) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

}  // namespace ttx::test
