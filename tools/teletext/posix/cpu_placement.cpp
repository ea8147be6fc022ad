// POSIX: the affinity mask and the scheduling policy, which threads that
// the calling thread creates inherit.
#include "tools/teletext/cpu_placement.h"

#include <sched.h>

namespace ttx::tool {

void KeepOnThisCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    sched_setaffinity(0, sizeof only, &only);
    const sched_param normal{};
    sched_setscheduler(0, SCHED_BATCH, &normal);
}

}  // namespace ttx::tool
