// POSIX: the affinity mask and the scheduling policy, which threads that
// the calling thread creates inherit.
#include "tools/teletext/system/recording_threads.h"

#include <sched.h>
#include <time.h>

#include <atomic>

namespace ttx::tool {
namespace {

// The mask the process ran with before the first KeepOnThisCpu, written
// once before any thread that leaves starts.
cpu_set_t formerCpus;
std::atomic<bool> kept{false};
std::atomic<int> keptCpu{-1};

void KeepOn(int cpu) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    sched_setaffinity(0, sizeof only, &only);
    const sched_param normal{};
    sched_setscheduler(0, SCHED_BATCH, &normal);
}

}  // namespace

bool DataThreadServesWindow() { return true; }

void KeepOnThisCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    if (!kept.load()) {
        if (sched_getaffinity(0, sizeof formerCpus, &formerCpus) != 0) return;
        kept.store(true);
    }
    keptCpu.store(cpu);
    KeepOn(cpu);
}

void LeaveThisCpu() {
    if (!kept.load()) return;
    sched_setaffinity(0, sizeof formerCpus, &formerCpus);
    const sched_param normal{};
    sched_setscheduler(0, SCHED_OTHER, &normal);
}

void MoveOffKeptCpu() {
    const int cpu = keptCpu.load();
    if (!kept.load() || cpu < 0) return;
    cpu_set_t others = formerCpus;
    CPU_CLR(cpu, &others);
    if (CPU_COUNT(&others) == 0) return;
    sched_setaffinity(0, sizeof others, &others);
    const sched_param normal{};
    sched_setscheduler(0, SCHED_OTHER, &normal);
}

void StayOnThisCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    sched_setaffinity(0, sizeof only, &only);
}

void ReturnToKeptCpu() {
    if (const int cpu = keptCpu.load(); cpu >= 0) KeepOn(cpu);
}

std::int64_t ThreadCpuNanoseconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace ttx::tool
