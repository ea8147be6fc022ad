// The console on Windows: UTF-8 output and virtual-terminal escape codes.
#include "tools/teletext/system/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace ttx::tool {

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

bool ReaderHasGone(int error) {
    // The C runtime reports a pipe without a reader as EINVAL; the system's
    // own error says what it was.
    const DWORD cause = GetLastError();
    return error == EPIPE || cause == ERROR_NO_DATA || cause == ERROR_BROKEN_PIPE ||
           cause == ERROR_PIPE_NOT_CONNECTED;
}

void PrepareConsole() {
    // The same bytes as on other systems: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) {
        SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

}  // namespace ttx::tool
