// Win32: a window thread of its own, and threads placed by the system,
// since they do not inherit their creator's affinity and the module's
// worker is the module's own thread.
#include "tools/teletext/system/recording_threads.h"

namespace ttx::tool {

bool DataThreadServesWindow() { return false; }

void KeepOnThisCpu() {}

void LeaveThisCpu() {}

void MoveOffKeptCpu() {}

void StayOnThisCpu() {}

void ReturnToKeptCpu() {}

std::int64_t ThreadCpuNanoseconds() { return 0; }

}  // namespace ttx::tool
