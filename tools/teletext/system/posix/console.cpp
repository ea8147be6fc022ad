// The console on POSIX systems.
#include "tools/teletext/system/console.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace ttx::tool {

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool ReaderHasGone(int error) { return error == EPIPE; }

void PrepareConsole() {
    // A reader that has gone (head, a closed socket) makes a write fail with
    // EPIPE, which the output reports, instead of killing the tool unseen.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace ttx::tool
