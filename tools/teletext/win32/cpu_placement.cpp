// Win32: threads do not inherit their creator's affinity, so the mask is
// the process's, which the module's worker then has too. Windows has no
// batch policy; its threads keep their priority.
#include "tools/teletext/cpu_placement.h"

#include <windows.h>

namespace ttx::tool {

void KeepOnThisCpu() {
    const DWORD cpu = GetCurrentProcessorNumber();
    if (cpu < sizeof(DWORD_PTR) * 8) {
        SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR{1} << cpu);
    }
}

}  // namespace ttx::tool
