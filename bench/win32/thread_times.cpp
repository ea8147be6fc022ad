// Thread and process times on Windows: a snapshot of the process's threads
// (Tool Help) and GetThreadTimes / GetProcessTimes.
#include "bench/thread_times.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <tlhelp32.h>

namespace ttx::bench {
namespace {

// Reads CPU times from the system, which reports kernel and user time separately as FILETIME
// values; both are converted to seconds and added. Failures come back as an empty set or as -1.
double Seconds(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;  // 100-nanosecond units
}

}  // namespace

std::set<std::uint32_t> ThreadsOfThisProcess() {
    std::set<std::uint32_t> threads;
    // A thread snapshot covers the whole system whatever process is passed, hence the owner check
    // in the loop.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return threads;
}

double ThreadCpuSeconds(std::uint32_t threadId) {
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) return -1;
    FILETIME created, ended, kernel, user;
    // The creation and exit times go unused, but the call requires all four pointers.
    const BOOL read = GetThreadTimes(thread, &created, &ended, &kernel, &user);
    CloseHandle(thread);
    return read ? Seconds(kernel) + Seconds(user) : -1;
}

double ProcessCpuSeconds() {
    FILETIME created, ended, kernel, user;
    // GetCurrentProcess returns a pseudo handle, which needs no closing.
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return -1;
    return Seconds(kernel) + Seconds(user);
}

}  // namespace ttx::bench
