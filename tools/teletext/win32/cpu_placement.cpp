// Win32: threads do not inherit their creator's affinity, and the module's
// worker is the module's own thread: the system places them all.
#include "tools/teletext/cpu_placement.h"

namespace ttx::tool {

void KeepOnThisCpu() {}

void LeaveThisCpu() {}

}  // namespace ttx::tool
