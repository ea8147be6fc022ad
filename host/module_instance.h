// The module's single parser, constructed when the module is loaded and
// destroyed when it is unloaded, never while the process exits, and the turn
// that its channel changes take.
#pragma once

#include "platform/serving_lock.h"
#include "teletext/teletext_parser.h"

namespace ttx {

TeletextParser& Parser();

// Held by the channel change that runs (see channel_changes.h) and by the
// stop at unload.
platform::ServingLock& ChannelTurn();

}  // namespace ttx
