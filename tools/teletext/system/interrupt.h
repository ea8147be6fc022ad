// Ctrl-C for a command that runs until its user ends it: the request to end
// is caught and waited for, so that the command can close what it opened,
// and it is passed on as the stop request that ends the input's reading
// (stop_signal.h).
#pragma once

namespace ttx::tool {

// Once the input is open (which installs the stop signals' own handling):
// from then on Ctrl-C and termination requests set the stop request and
// wake WaitForInterrupt.
void CatchInterrupt();

// The main thread: blocks until Ctrl-C or a termination request.
void WaitForInterrupt();

}  // namespace ttx::tool
