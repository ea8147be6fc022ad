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

// The calling thread on cpus, under policy.
void RunOn(const cpu_set_t& cpus, int policy) {
    sched_setaffinity(0, sizeof cpus, &cpus);
    const sched_param normal{};
    sched_setscheduler(0, policy, &normal);
}

cpu_set_t Only(int cpu) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    return only;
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
    RunOn(Only(cpu), SCHED_BATCH);
}

void LeaveThisCpu() {
    if (kept.load()) RunOn(formerCpus, SCHED_OTHER);
}

void MoveOffKeptCpu() {
    const int cpu = keptCpu.load();
    if (!kept.load() || cpu < 0) return;
    cpu_set_t others = formerCpus;
    CPU_CLR(cpu, &others);
    if (CPU_COUNT(&others) > 0) RunOn(others, SCHED_OTHER);
}

void StayOnThisCpu() {
    if (const int cpu = sched_getcpu(); cpu >= 0) RunOn(Only(cpu), sched_getscheduler(0));
}

void ReturnToKeptCpu() {
    if (const int cpu = keptCpu.load(); cpu >= 0) RunOn(Only(cpu), SCHED_BATCH);
}

std::int64_t ThreadCpuNanoseconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace ttx::tool
