// The terminal renderer.
#include "tools/teletext/pages/terminal_page.h"

#include <string>

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

constexpr std::uint8_t leftColumn = 0b010101, rightColumn = 0b101010, allSixths = 0b111111;

// How a row goes out: as it is laid out, or as one half of a DEC
// double-height line, whose cells the terminal itself enlarges.
enum class LineHalf { none, upper, lower };

// The upper or lower half of a double-height mosaic: each row of sixths
// becomes two.
std::uint8_t HalfOfDoubled(std::uint8_t sixths, bool upper) {
    const auto rowOf = [&](int row) { return static_cast<std::uint8_t>(sixths >> (2 * row) & 3); };
    const std::uint8_t a = upper ? rowOf(0) : rowOf(1);
    const std::uint8_t b = upper ? rowOf(0) : rowOf(2);
    const std::uint8_t c = upper ? rowOf(1) : rowOf(2);
    return static_cast<std::uint8_t>(a | b << 2 | c << 4);
}

// The escape code that sets a cell's colours, flashing and intensity.
std::string Style(const DisplayCell& cell, const TerminalDrawing& how) {
    const bool faint = cell.mosaic && cell.separated && !how.separatedGlyphs;
    return "\x1b[" + std::to_string(30 + static_cast<int>(cell.foreground)) + ";" +
           std::to_string(40 + static_cast<int>(cell.background)) + (cell.flash ? ";5" : ";25") +
           (faint ? ";2m" : ";22m");
}

char32_t MosaicGlyph(const DisplayCell& cell, const TerminalDrawing& how, LineHalf half) {
    std::uint8_t sixths = cell.sixths;
    // A DEC double-height line takes the whole glyph and enlarges it.
    if (cell.height != Height::normal && half == LineHalf::none) {
        sixths = HalfOfDoubled(sixths, cell.height == Height::upperHalf);
    }
    if ((sixths & allSixths) == 0) return U' ';
    return cell.separated && how.separatedGlyphs ? SeparatedSextantGlyph(sixths)
                                                 : SextantGlyph(sixths);
}

void WriteGlyph(std::string& line, const DisplayCell& cell, const TerminalDrawing& how,
                LineHalf half) {
    // A double-height character stands in its upper line only, unless the
    // terminal draws both halves of it.
    const char32_t character = cell.height == Height::lowerHalf ? U' ' : cell.character;
    if (how.plain) {
        AppendUtf8(line, cell.mosaic ? U' ' : character);
    } else if (!cell.mosaic) {
        AppendUtf8(line, character);
    } else {
        AppendUtf8(line, MosaicGlyph(cell, how, half));
    }
}

std::string Line(const std::array<DisplayCell, displayColumns>& row, const TerminalDrawing& how,
                 LineHalf half) {
    std::string line = half == LineHalf::upper ? "\x1b#3" : half == LineHalf::lower ? "\x1b#4" : "";
    std::string style;
    for (const DisplayCell& cell : row) {
        if (!how.plain) {
            std::string wanted = Style(cell, how);
            if (wanted != style) line += wanted;
            style = std::move(wanted);
        }
        WriteGlyph(line, cell, how, half);
    }
    if (how.plain) {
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

char32_t SeparatedSextantGlyph(std::uint8_t sixths) {
    sixths &= allSixths;
    // U+1CE51 (sixth 1 alone) to U+1CE8F (all six), in order of their bits.
    return sixths == 0 ? U' ' : 0x1CE50 + char32_t{sixths};
}

void WriteTerminalPage(std::ostream& out, const PageLayout& layout, const TerminalDrawing& how) {
    for (std::size_t row = 0; row < layout.rows.size(); ++row) {
        const bool pair = !how.plain && layout.doubleHeight[row] && row + 1 < layout.rows.size() &&
                          layout.covered[row + 1];
        if (!pair) {
            // A row under a double-height row holds the lower halves of its
            // cells.
            out << Line(layout.rows[row], how, LineHalf::none) << '\n';
            continue;
        }
        out << Line(layout.rows[row], how, LineHalf::upper) << '\n'
            << Line(layout.rows[row], how, LineHalf::lower) << '\n';
        ++row;
    }
}

}  // namespace ttx::tool
