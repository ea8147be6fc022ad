// Subtitle lines as shown.
#include "tools/teletext/subtitles/screen_text.h"

#include "tools/teletext/screen/character_sets.h"
#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

// The English G0 national subset (ETS 300 706 15.2, table 36): group 0,
// national option 000.
constexpr CharacterDesignation englishSubset = 0x00;

}  // namespace

// Turns each fixed-length row of the text into one trimmed UTF-8 string, in row order. A blank row
// adds no entry, so an index in the result is not a row number.
std::vector<std::string> ScreenLines(const SubtitleText& text, bool english) {
    std::vector<std::string> lines;
    for (int line = 0; line < subtitleLines; ++line) {
        std::vector<std::uint16_t> units;
        for (int unit = 0; unit < subtitleLineUnits - 1; ++unit) {
            const std::uint16_t value = text.text[line * subtitleLineUnits + unit];
            if (value < 0x20) {
                units.push_back(0x20);
            } else {
                units.push_back(english && value < 0x80
                                    ? static_cast<std::uint16_t>(G0Character(
                                          englishSubset, static_cast<std::uint8_t>(value)))
                                    : value);
            }
        }
        std::string utf8 = Utf8(units);
        const auto first = utf8.find_first_not_of(' ');
        // A space byte never occurs inside a multi-byte UTF-8 character, so trimming by bytes
        // cannot split one. "  Hi " has its first letter at 2 and its last at 3, which gives a
        // length of 2.
        if (first == std::string::npos) continue;
        lines.push_back(utf8.substr(first, utf8.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

}  // namespace ttx::tool
