// A PID as the tool writes it.
#include "tools/teletext/text/pid_text.h"

#include <cstdio>

namespace ttx::tool {

std::string PidText(std::uint16_t pid) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", pid);
    return text;
}

}  // namespace ttx::tool
