// Ending the Windows test process at once: TerminateProcess runs no DLL
// detach code, which could wait for a thread that is stuck.
#include "tests/support/process_end.h"

#include <windows.h>

namespace ttx::test {

void EndProcessNow(int exitCode) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    // TerminateProcess does not return for the calling process; ExitProcess
    // is declared not to return.
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace ttx::test
