// Ctrl-C (SIGINT) and SIGTERM end a run cleanly: the input ends where it
// is, and the command finishes its output as at the end of a file.
#pragma once

namespace ttx::tool {

// Once, before reading: from then on the signals set the request instead
// of ending the process.
void CatchStopSignals();

bool StopRequested();

}  // namespace ttx::tool
