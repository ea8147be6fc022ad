// The terminal renderer: how separated mosaics and double-height rows reach
// the terminal, with escape codes and as plain text.
#include "tools/teletext/pages/terminal_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

std::vector<std::string> Lines(const PageLayout& layout, const TerminalDrawing& how) {
    std::ostringstream out;
    WriteTerminalPage(out, layout, how);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The start of a line, as long as what it is compared with.
std::string Start(const std::string& line, const std::string& expected) {
    return line.substr(0, expected.size());
}

std::string Utf8Of(char32_t character) {
    std::string text;
    AppendUtf8(text, character);
    return text;
}

DisplayCell MosaicCell(std::uint8_t sixths, bool separated) {
    DisplayCell cell;
    cell.mosaic = true;
    cell.sixths = sixths;
    cell.separated = separated;
    return cell;
}

TEST(TerminalPage, SeparatedMosaicsAreFaintSextantsOrTheirOwnGlyphs) {
    PageLayout layout;
    layout.rows[3][0] = MosaicCell(0b000011, false);
    layout.rows[3][1] = MosaicCell(0b000011, true);
    layout.rows[3][2] = MosaicCell(0b111111, true);

    const auto faint = Lines(layout, {});
    ASSERT_EQ(faint.size(), 25u);
    // White on black: the contiguous one at normal intensity, the separated
    // ones faint, each the sextant of its sixths.
    const std::string faintStart = "\x1b[37;40;25;22m" + Utf8Of(U'\U0001FB02') +
                                   "\x1b[37;40;25;2m" + Utf8Of(U'\U0001FB02') + Utf8Of(U'\u2588') +
                                   "\x1b[37;40;25;22m ";
    EXPECT_EQ(Start(faint[3], faintStart), faintStart);

    // Unicode 16 names them SEPARATED BLOCK SEXTANT-12 and -123456.
    const auto glyphs = Lines(layout, {.separatedGlyphs = true});
    const std::string glyphStart =
        "\x1b[37;40;25;22m" + Utf8Of(U'\U0001FB02') + Utf8Of(U'\U0001CE53') + Utf8Of(U'\U0001CE8F');
    EXPECT_EQ(Start(glyphs[3], glyphStart), glyphStart);
    EXPECT_EQ(SeparatedSextantGlyph(0b000001), U'\U0001CE51');
    EXPECT_EQ(SeparatedSextantGlyph(0), U' ');

    EXPECT_EQ(Lines(layout, {.plain = true})[3], "");
}

TEST(TerminalPage, DoubleHeightRowIsADecDoubleHeightLinePair) {
    PageLayout layout;
    layout.rows[1][0].character = U'N';
    layout.rows[1][1].character = U'E';
    layout.rows[1][1].height = Height::upperHalf;
    layout.rows[1][2] = MosaicCell(0b000011, false);
    layout.rows[1][2].height = Height::upperHalf;
    layout.doubleHeight[1] = true;
    // The layout's row below holds the lower halves, which the terminal
    // draws itself from the row's cells.
    layout.rows[2][1].character = U'E';
    layout.rows[2][1].height = Height::lowerHalf;
    layout.rows[2][2] = MosaicCell(0b000000, false);
    layout.rows[2][2].height = Height::lowerHalf;
    layout.covered[2] = true;
    layout.rows[3][0].character = U'x';

    const auto lines = Lines(layout, {});
    ASSERT_EQ(lines.size(), 25u);
    const std::string row = "\x1b[37;40;25;22mNE" + Utf8Of(U'\U0001FB02');
    EXPECT_EQ(Start(lines[1], "\x1b#3" + row), "\x1b#3" + row);
    EXPECT_EQ(Start(lines[2], "\x1b#4" + row), "\x1b#4" + row);
    EXPECT_EQ(Start(lines[3], "\x1b[37;40;25;22mx"), "\x1b[37;40;25;22mx");

    // Plain text keeps a double-height text in its upper line.
    const auto plain = Lines(layout, {.plain = true});
    ASSERT_EQ(plain.size(), 25u);
    EXPECT_EQ(plain[1], "NE");
    EXPECT_EQ(plain[2], "");
    EXPECT_EQ(plain[3], "x");
}

TEST(TerminalPage, DoubleHeightMosaicWithoutItsLowerRowIsHalved) {
    // The last row cannot be doubled: its cells stand alone as they are laid
    // out, a double-height mosaic showing its upper half.
    PageLayout layout;
    layout.rows[24][0] = MosaicCell(0b001111, false);
    layout.rows[24][0].height = Height::upperHalf;
    layout.doubleHeight[24] = true;
    const auto lines = Lines(layout, {});
    ASSERT_EQ(lines.size(), 25u);
    const std::string halved = "\x1b[37;40;25;22m" + Utf8Of(U'\u2588');
    EXPECT_EQ(Start(lines[24], halved), halved);
}

}  // namespace
}  // namespace ttx::tool
