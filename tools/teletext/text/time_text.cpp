// Seconds as the tool writes them.
#include "tools/teletext/text/time_text.h"

#include <cstdio>

namespace ttx::tool {

// Formats seconds through snprintf, while milliseconds are split by integer division, so no
// rounding enters.
std::string SecondsText(double seconds, std::optional<int> decimals) {
    char text[64];
    if (decimals) {
        std::snprintf(text, sizeof text, "%.*f", *decimals, seconds);
    } else {
        std::snprintf(text, sizeof text, "%g", seconds);
    }
    return text;
}

std::string MillisecondsText(std::uint64_t ms) {
    char fraction[4];
    // For 61001 the remainder 1 is padded to 001, giving 61.001.
    std::snprintf(fraction, sizeof fraction, "%03u", static_cast<unsigned>(ms % 1000));
    return std::to_string(ms / 1000) + "." + fraction;
}

}  // namespace ttx::tool
