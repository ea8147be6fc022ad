// The terminal renderer.
#include "tools/teletext/pages/terminal_page.h"

#include <string>

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

constexpr std::uint8_t leftColumn = 0b010101, rightColumn = 0b101010, allSixths = 0b111111;

// The upper or lower half of a double-height mosaic: each row of sixths
// becomes two.
std::uint8_t HalfOfDoubled(std::uint8_t sixths, bool upper) {
    const auto rowOf = [&](int row) { return static_cast<std::uint8_t>(sixths >> (2 * row) & 3); };
    const std::uint8_t a = upper ? rowOf(0) : rowOf(1);
    const std::uint8_t b = upper ? rowOf(0) : rowOf(2);
    const std::uint8_t c = upper ? rowOf(1) : rowOf(2);
    return static_cast<std::uint8_t>(a | b << 2 | c << 4);
}

// The escape code that sets a cell's colours and flashing.
std::string Style(const DisplayCell& cell) {
    return "\x1b[" + std::to_string(30 + static_cast<int>(cell.foreground)) + ";" +
           std::to_string(40 + static_cast<int>(cell.background)) + (cell.flash ? ";5m" : ";25m");
}

void WriteGlyph(std::string& line, const DisplayCell& cell, bool plain) {
    // A double-height character stands in its upper line only.
    const char32_t character = cell.height == Height::lowerHalf ? U' ' : cell.character;
    if (plain) {
        AppendUtf8(line, cell.mosaic ? U' ' : character);
    } else if (!cell.mosaic) {
        AppendUtf8(line, character);
    } else if (cell.height == Height::normal) {
        AppendUtf8(line, SextantGlyph(cell.sixths));
    } else {
        AppendUtf8(line,
                   SextantGlyph(HalfOfDoubled(cell.sixths, cell.height == Height::upperHalf)));
    }
}

std::string Line(const std::array<DisplayCell, displayColumns>& row, bool plain) {
    std::string line;
    std::string style;
    for (const DisplayCell& cell : row) {
        if (!plain) {
            std::string wanted = Style(cell);
            if (wanted != style) line += wanted;
            style = std::move(wanted);
        }
        WriteGlyph(line, cell, plain);
    }
    if (plain) {
        line.erase(line.find_last_not_of(' ') + 1);
    } else {
        line += "\x1b[0m";
    }
    return line;
}

}  // namespace

char32_t SextantGlyph(std::uint8_t sixths) {
    sixths &= allSixths;
    if (sixths == 0) return U' ';
    if (sixths == leftColumn) return U'\u258C';
    if (sixths == rightColumn) return U'\u2590';
    if (sixths == allSixths) return U'\u2588';
    // U+1FB00 onwards lists the other 60 patterns in order of their bits.
    return 0x1FB00 + sixths - 1u - (sixths > leftColumn) - (sixths > rightColumn);
}

void WriteTerminalPage(std::ostream& out, const PageLayout& layout, bool plain) {
    // A row under a double-height row holds the lower halves of its cells.
    for (const auto& row : layout.rows) out << Line(row, plain) << '\n';
}

}  // namespace ttx::tool
