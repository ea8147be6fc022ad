// Escaping for the HTML export.
#include "tools/teletext/text/html_text.h"

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

// The entity that stands for a character HTML gives a meaning, or null.
const char* Entity(char32_t character) {
    switch (character) {
        case U'&':
            return "&amp;";
        case U'<':
            return "&lt;";
        case U'>':
            return "&gt;";
        case U'"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

void AppendHtmlChar(std::string& out, char32_t character) {
    if (const char* entity = Entity(character)) {
        out += entity;
    } else {
        // Control characters have no glyph and no place in HTML text.
        AppendUtf8(out, character < 0x20 || character == 0x7F ? U'\uFFFD' : character);
    }
}

std::string HtmlEscape(std::string_view utf8) {
    std::string out;
    for (const char byte : utf8) {
        const char* entity = Entity(static_cast<unsigned char>(byte));
        out += entity ? entity : std::string(1, byte);
    }
    return out;
}

}  // namespace ttx::tool
