// Ctrl-C (SIGINT) and SIGTERM end a run cleanly: the input ends where it
// is, and the command finishes its output as at the end of a file.
#pragma once

namespace ttx::tool {

// Once, before reading: from then on the signals set the request instead
// of ending the process.
void CatchStopSignals();

bool StopRequested();

// Any thread, a signal handler too: requests the stop as a signal does.
void RequestStop();

}  // namespace ttx::tool
