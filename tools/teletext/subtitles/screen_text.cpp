// Subtitle lines as shown.
#include "tools/teletext/subtitles/screen_text.h"

#include <utility>

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

// The English G0 national subset (ETS 300 706 15.2, table 36): the
// positions where it differs from ASCII, and what it shows there.
constexpr std::pair<std::uint16_t, std::uint16_t> englishSubset[] = {
    {0x23, 0x00A3}, {0x5B, 0x2190}, {0x5C, 0x00BD}, {0x5D, 0x2192}, {0x5E, 0x2191}, {0x5F, 0x0023},
    {0x60, 0x2015}, {0x7B, 0x00BC}, {0x7C, 0x2016}, {0x7D, 0x00BE}, {0x7E, 0x00F7},
};

std::uint16_t English(std::uint16_t unit) {
    for (const auto& [ascii, shown] : englishSubset) {
        if (unit == ascii) return shown;
    }
    return unit;
}

}  // namespace

std::vector<std::string> ScreenLines(const SubtitleText& text, bool english) {
    std::vector<std::string> lines;
    for (int line = 0; line < subtitleLines; ++line) {
        std::vector<std::uint16_t> units;
        for (int unit = 0; unit < subtitleLineUnits - 1; ++unit) {
            const std::uint16_t value = text.text[line * subtitleLineUnits + unit];
            if (value < 0x20) {
                units.push_back(0x20);
            } else {
                units.push_back(english ? English(value) : value);
            }
        }
        std::string utf8 = Utf8(units);
        const auto first = utf8.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        lines.push_back(utf8.substr(first, utf8.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

}  // namespace ttx::tool
