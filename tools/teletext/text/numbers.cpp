// Numbers as a user types them.
#include "tools/teletext/text/numbers.h"

#include <cerrno>
#include <cstdlib>

namespace ttx::tool {

// Lets strtoll read the text, then refuses overflow, trailing characters and values outside the
// range.
std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low,
                                        std::int64_t high) {
    if (text.empty()) return std::nullopt;
    // The base is chosen here so that a leading zero does not mean octal: 010 gives 10.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace ttx::tool
