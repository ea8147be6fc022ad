// The module-wide context, one per loaded module: the values that the host
// handshake and process attach set, and the single parser, constructed when
// the module is loaded and destroyed when it is unloaded, never while the
// process exits. The parser reads the values through the reference that it
// is built with.
#pragma once

#include <cstdint>

#include "intake/module_values.h"
#include "teletext/teletext_parser.h"

namespace ttx {

// hostWindow, hostDeviceId, moduleHandle and activeClient.
ModuleValues& Values();
TeletextParser& Parser();

// The data callback whose address goes to the host in every filter request:
// the host's data thread hands it one whole PES packet per call, for the
// active client's ring.
void OnStreamData(std::uint32_t ignored, std::int32_t length, const std::uint8_t* data);

}  // namespace ttx
