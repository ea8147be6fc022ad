// The tool's console: whether its streams are terminals, and a terminal
// ready for UTF-8 and colour.
#pragma once

namespace ttx::tool {

bool StdoutIsTerminal();
bool StderrIsTerminal();

// Lets the terminal take UTF-8 and escape codes (a Windows console needs it).
void PrepareConsole();

}  // namespace ttx::tool
