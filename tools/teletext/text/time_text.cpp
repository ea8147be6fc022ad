// Seconds as the tool writes them.
#include "tools/teletext/text/time_text.h"

#include <cstdio>

namespace ttx::tool {

std::string SecondsText(double seconds, std::optional<int> decimals) {
    char text[64];
    if (decimals) {
        std::snprintf(text, sizeof text, "%.*f", *decimals, seconds);
    } else {
        std::snprintf(text, sizeof text, "%g", seconds);
    }
    return text;
}

}  // namespace ttx::tool
