// The tool's console: whether its streams are terminals, and a terminal
// ready for UTF-8 and colour.
#pragma once

namespace ttx::tool {

bool StdoutIsTerminal();
bool StderrIsTerminal();

// Whether a write that failed with this errno, just now, failed because the
// pipe's reader has gone (head has seen enough).
bool ReaderHasGone(int error);

// Lets the terminal take UTF-8 and escape codes (a Windows console needs it).
void PrepareConsole();

}  // namespace ttx::tool
