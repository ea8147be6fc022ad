// Ctrl-C for a command that runs until its user ends it: the request to end
// is caught and waited for, so that the command can close what it opened.
#pragma once

namespace ttx::tool {

// Before any thread is started (threads inherit what it sets): Ctrl-C and
// termination requests no longer end the process but wake WaitForInterrupt.
void CatchInterrupt();

// The main thread: blocks until Ctrl-C or a termination request.
void WaitForInterrupt();

}  // namespace ttx::tool
