// The terminal renderer.
#include "tools/teletext/terminal_page.h"

#include <optional>
#include <string>

#include "tools/teletext/utf8.h"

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

void WriteGlyph(std::string& line, const DisplayCell& cell, bool plain, std::optional<bool> upper) {
    if (plain) {
        AppendUtf8(line, cell.mosaic ? U' ' : cell.character);
    } else if (cell.mosaic) {
        AppendUtf8(line, SextantGlyph(upper ? HalfOfDoubled(cell.sixths, *upper) : cell.sixths));
    } else {
        // A double-height character stands in its upper line.
        AppendUtf8(line, upper.value_or(true) ? cell.character : U' ');
    }
}

std::string Line(const std::array<DisplayCell, displayColumns>& row, bool plain,
                 std::optional<bool> upper) {
    std::string line;
    std::string style;
    for (const DisplayCell& cell : row) {
        if (!plain) {
            std::string wanted = Style(cell);
            if (wanted != style) line += wanted;
            style = std::move(wanted);
        }
        WriteGlyph(line, cell, plain, upper);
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
    for (int row = 0; row < displayRows; ++row) {
        const auto index = static_cast<std::size_t>(row);
        if (layout.doubleHeight[index] && !plain) {
            out << Line(layout.rows[index], plain, true) << '\n'
                << Line(layout.rows[index], plain, false) << '\n';
            continue;
        }
        if (layout.covered[index]) {
            // Hidden under the row above; plain text keeps its line empty.
            if (plain) out << '\n';
            continue;
        }
        out << Line(layout.rows[index], plain, std::nullopt) << '\n';
    }
}

}  // namespace ttx::tool
