// Page rendering: colour markers, attribute codes, mosaic cells and
// concealment, row by row.
#include "teletext/page_rendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "tests/teletext/decoder_fixture.h"

namespace ttx {
namespace {

// A page of spaces with `bytes` at the start of each of the given rows.
PageRecord Record(const std::vector<std::pair<int, std::string>>& rows) {
    PageRecord record;
    std::memset(&record, 0x20, sizeof record);
    for (const auto& [row, bytes] : rows) std::memcpy(record.rows[row], bytes.data(), bytes.size());
    return record;
}

test::Cells Render(const PageRecord& record, const CharTable& table) {
    test::Cells cells;
    cells.fill(0xEEEE);
    RenderRecord(record, table, cells.data());
    return cells;
}

TEST(PageRenderingTest, MarksAttributesMosaicsAndConcealment) {
    const CharTable& german = *CharTableFor(5);
    struct Case {
        std::string bytes;
        std::vector<std::uint16_t> cells;
    };
    const Case cases[] = {
        // Alphanumeric and mosaic colour codes give the same marker.
        {"\x01\x41\x11\x41", {0x11, 0x41, 0x11, 0xFE41}},
        {"\x12\x41\x01\x41", {0x12, 0xFE41, 0x11, 0x41}},
        // Concealment hides text and control codes; a colour code ends it.
        {"\x18\x41\x0D\x07\x41", {0x20, 0x20, 0x20, 0x17, 0x41}},
        {"\x18\x19\x1A\x12\x41", {0x20, 0x20, 0x20, 0x12, 0xFE41}},
        // Contiguous and separated mosaics switch to mosaic mode.
        {"\x1A\x41\x19\x7F", {0x1A, 0xFE41, 0x19, 0xFE7F}},
        // Other spacing attributes stay as their codes.
        {"\x08\x09\x0C\x0D\x1B\x1C\x1D\x1E\x1F",
         {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F}},
        // Text goes through the page table.
        {"\x7B\x40", {german[0x7B], german[0x40]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cells));
        const auto cells = Render(Record({{1, c.bytes}}), german);
        for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(cells[40 + i], c.cells[i]) << i;
    }
}

TEST(PageRenderingTest, NothingCarriesOverToTheNextRow) {
    const CharTable& identity = *CharTableFor(0);
    const auto cells = Render(Record({{1, std::string(39, ' ') + "\x10"}, {2, "\x41"}}), identity);
    EXPECT_EQ(cells[40 + 39], 0x10);
    EXPECT_EQ(cells[80], 0x41);
    const auto endsInMosaic =
        Render(Record({{1, std::string(38, ' ') + "\x10\x41"}, {2, "\x41\x18"}}), identity);
    EXPECT_EQ(endsInMosaic[40 + 39], 0xFE41);
    EXPECT_EQ(endsInMosaic[80], 0x41);
    EXPECT_EQ(endsInMosaic[81], 0x20);
}

TEST(PageRenderingTest, HeaderControlBytesPassUnconverted) {
    // The units digit 0 is stored as the codeword 0x15: read as a mosaic
    // colour code it would turn column 8 into a mosaic.
    const auto cells = Render(
        Record({{0, std::string("\x15\x18\x01\x7F\x00\x1A\x07\x10HEAD", 12)}}), *CharTableFor(5));
    const std::uint16_t header[] = {0x15, 0x18, 0x01, 0x7F, 0x00, 0x1A, 0x07, 0x10};
    for (std::size_t column = 0; column < 8; ++column) {
        EXPECT_EQ(cells[column], header[column]) << column;
    }
    EXPECT_EQ(cells[8], u'H');
}

TEST(PageRenderingTest, ExtensionRowsRenderAsMarkersAndCodes) {
    // Rows 26 to 29 hold Hamming-decoded values 0 to 15.
    const auto cells =
        Render(Record({{26, std::string("\x01\x02\x03\x08\x09\x0F\x00", 7)}}), *CharTableFor(0));
    const std::uint16_t row26[] = {0x11, 0x12, 0x13, 0x08, 0x09, 0x0F, 0x10};
    for (std::size_t column = 0; column < 7; ++column) {
        EXPECT_EQ(cells[26 * 40 + column], row26[column]) << column;
    }
}

TEST(PageRenderingTest, TheIdentityTableGivesTheBytesThemselves) {
    const auto cells = Render(Record({{3, "\x20\x41\x7B\x7F"}}), *CharTableFor(15));
    const std::uint16_t expected[] = {0x20, 0x41, 0x7B, 0x7F};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cells[3 * 40 + i], expected[i]) << i;
}

}  // namespace
}  // namespace ttx
