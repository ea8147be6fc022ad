// The console on POSIX systems.
#include "tools/teletext/console.h"

#include <unistd.h>

namespace ttx::tool {

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void PrepareConsole() {}

}  // namespace ttx::tool
