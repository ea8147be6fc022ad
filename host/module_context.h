// The module-wide context, one per loaded module: the values that the host
// handshake and process attach set, the single parser, constructed when the
// module is loaded and destroyed when it is unloaded, never while the
// process exits, and the turn that its channel changes take. The parser
// reads the values through the reference that it is built with.
#pragma once

#include <cstdint>

#include "intake/module_values.h"
#include "parser/teletext_parser.h"

namespace ttx {

// hostWindow, hostDeviceId, moduleHandle and activeClient.
ModuleValues& Values();
TeletextParser& Parser();

// The turn that the channel change that runs (see channel_changes.h) and
// the stop at unload hold. Entering waits, serving the messages sent to the
// calling thread's windows; a thread that handles the worker's subtitle send
// meanwhile lets it go, telling the worker to stop.
void EnterChannelTurn();
void LeaveChannelTurn();
bool ChannelTurnHeldHere();

// The data callback whose address goes to the host in every filter request:
// the host's data thread hands it one whole PES packet per call, for the
// active client's ring. No exception leaves it.
void OnStreamData(std::uint32_t ignored, std::int32_t length, const std::uint8_t* data) noexcept;

}  // namespace ttx
