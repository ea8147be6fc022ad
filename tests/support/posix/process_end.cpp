// Ending the native test process at once.
#include "tests/support/process_end.h"

#include <unistd.h>

namespace ttx::test {

void EndProcessNow(int exitCode) { _exit(exitCode); }

}  // namespace ttx::test
