// The module's single parser, constructed when the module is loaded and
// destroyed when it is unloaded, never while the process exits.
#pragma once

#include "teletext/teletext_parser.h"

namespace ttx {

TeletextParser& Parser();

}  // namespace ttx
