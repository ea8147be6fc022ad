// The module's single parser, constructed when the module is loaded and
// destroyed when it is unloaded, never while the process exits, and the turn
// that its channel changes take.
#pragma once

#include "teletext/teletext_parser.h"

namespace ttx {

TeletextParser& Parser();

// The turn that the channel change that runs (see channel_changes.h) and
// the stop at unload hold. Entering waits, serving the messages sent to the
// calling thread's windows; a thread that handles the worker's subtitle send
// meanwhile lets it go, telling the worker to stop.
void EnterChannelTurn();
void LeaveChannelTurn();
bool ChannelTurnHeldHere();

}  // namespace ttx
