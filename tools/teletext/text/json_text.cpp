// JSON strings.
#include "tools/teletext/text/json_text.h"

#include <cstdio>

namespace ttx::tool {

// Copies the text byte by byte between quotes, so UTF-8 sequences pass through unchanged.
std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace ttx::tool
