// What each reception of a page brought, from streams made by the project's
// encoder: where a reception starts and ends, the header's control bits, the
// parity of each row's last copy and the enhancement packets.
#include "tools/teletext/screen/reception_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tests/tool/screen/reception_fixture.h"
#include "tools/encoder/byte_coding.h"
#include "tools/encoder/page_builder.h"

namespace ttx::tool {
namespace {

using encoder::PageBuilder;
using test::Append;
using test::Packets;

// The callback copies each reception as the reader completes it, so the result is in order of
// completion. A page is completed by the next header of its magazine, which is why the streams
// below end with a hex header for each magazine they use. With watched left at 0, pages of every
// number come back.
std::vector<ReceptionFacts> Read(const Packets& packets, std::int32_t watched = 0) {
    std::vector<ReceptionFacts> read;
    ReceptionReader reader(watched, [&](const ReceptionFacts& facts) { read.push_back(facts); });
    for (const auto& pes : test::InPes(packets)) reader.Feed(pes);
    return read;
}

// Bit n stands for row n, as in the facts' own row mask: Rows({1, 2, 5}) is 0x26. A row must lie
// between 0 and 31 for the shift to be defined.
std::uint32_t Rows(std::initializer_list<int> rows) {
    std::uint32_t bits = 0;
    for (const int row : rows) bits |= 1U << row;
    return bits;
}

// A header of a hex page, which completes its magazine's page and opens none.
PageBuilder HexPage(std::uint16_t page) { return PageBuilder(page).Header("FILL"); }

TEST(ReceptionReaderTest, AReceptionRunsFromItsHeaderToTheNextHeaderOfItsMagazine) {
    Packets packets;
    // Before any header of magazine 1: no page is open for this row.
    packets.push_back(encoder::DisplayRowPacket(1, 3, "BEFORE"));
    // The page number's hex digits are read back as decimal ones, so 0x150 is expected as page
    // 150, and subcode 0x0002 as subpage 2.
    Append(packets, PageBuilder(0x150, 0x0002).Row(1, "ONE").Row(2, "TWO"));
    // Magazine 2 in between completes nothing of magazine 1, and its own
    // row goes to its own page.
    Append(packets, PageBuilder(0x200).Row(4, "OTHER"));
    // Only magazine 2 has sent a header since, so this row still joins rows 1 and 2 of the first
    // reception.
    packets.push_back(encoder::DisplayRowPacket(1, 5, "STILL 150"));
    // A hex page completes 150 and opens nothing: its row is nobody's.
    Append(packets, HexPage(0x1C7).Row(6, "AFTER HEX"));
    // The same page and subpage again make a second reception with row 7 alone; nothing carries
    // over from the first.
    Append(packets, PageBuilder(0x150, 0x0002).Row(7, "AGAIN"));
    Append(packets, HexPage(0x1FF));
    Append(packets, HexPage(0x2FF));

    struct Expected {
        std::int32_t page, subpage;
        std::uint32_t rows;
    };
    // The order is that of completion, not of the headers: page 200 opened before the second 150,
    // but its magazine's closing header comes last.
    const Expected expected[] = {
        {150, 2, Rows({1, 2, 5})},
        {150, 2, Rows({7})},
        {200, 0, Rows({4})},
    };
    const auto read = Read(packets);
    // Stops here on a wrong count, since the loop indexes both lists by the same i.
    ASSERT_EQ(read.size(), std::size(expected));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].page, expected[i].page);
        EXPECT_EQ(read[i].subpage, expected[i].subpage);
        EXPECT_EQ(read[i].rows, expected[i].rows);
    }
    // Watching one page reads the same receptions of it alone.
    const auto watched = Read(packets, 150);
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_EQ(watched[1].rows, Rows({7}));
}

TEST(ReceptionReaderTest, ReadsTheHeadersControlBits) {
    struct Case {
        const char* name;
        encoder::ControlBits bits;
        std::uint16_t subcode;
    };
    // Options 6 and 1 would show bits read in reverse, as 3 and 4; option 5 reads the same both
    // ways and could not. The unused bits must leave every checked flag false.
    const Case cases[] = {
        {"none", {}, 0x0000},
        {"erase", {.erasePage = true}, 0x0075},
        {"newsflash", {.newsflash = true}, 0x3F7F},
        {"subtitle", {.subtitle = true}, 0x0001},
        {"suppress header", {.suppressHeader = true}, 0x0000},
        {"inhibit display", {.inhibitDisplay = true}, 0x0000},
        {"unused bits", {.update = true, .interruptedSequence = true, .magazineSerial = true}, 0},
        {"option 5", {.subtitle = true, .nationalOption = 5}, 0x0010},
        {"option 6", {.erasePage = true, .nationalOption = 6}, 0x0000},
        {"option 1", {.nationalOption = 1}, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packets packets;
        Append(packets, PageBuilder(0x888, c.subcode).Control(c.bits).Row(22, "TEXT"));
        Append(packets, HexPage(0x8FF));
        const auto read = Read(packets);
        ASSERT_EQ(read.size(), 1u);
        const ReceptionFacts& facts = read[0];
        EXPECT_EQ(facts.page, 888);
        // The subpage is made of the subcode's lowest digit and the low three bits of the next:
        // 0x0075 gives 5 + 70 = 75, and 0x3F7F gives 15 + 70 = 85 with its upper digits dropped.
        EXPECT_EQ(facts.subpage, (c.subcode & 0x0F) + 10 * (c.subcode >> 4 & 0x07));
        EXPECT_EQ(facts.erase, c.bits.erasePage);
        EXPECT_EQ(facts.newsflash, c.bits.newsflash);
        EXPECT_EQ(facts.subtitle, c.bits.subtitle);
        EXPECT_EQ(facts.suppressHeader, c.bits.suppressHeader);
        EXPECT_EQ(facts.inhibitDisplay, c.bits.inhibitDisplay);
        EXPECT_EQ(facts.nationalOption, c.bits.nationalOption);
        EXPECT_TRUE(facts.Brought(22));
    }
}

// Every byte value, in every column of eight bytes that the reader takes
// at once, against a count of its ones.
TEST(ReceptionReaderTest, MarksEveryByteThatFailsOddParity) {
    PageBuilder page(0x100);
    std::array<std::uint64_t, lastShownRow + 1> expected{};
    // Seven rows of 40 columns give 280 bytes, enough for all 256 values; the cast wraps the last
    // 24 round to 0x00 to 0x17.
    for (int row = 1; row <= 7; ++row) {
        std::array<std::uint8_t, 40> data{};
        for (std::size_t column = 0; column < data.size(); ++column) {
            const auto byte =
                static_cast<std::uint8_t>(static_cast<std::size_t>(row - 1) * 40 + column);
            data[column] = byte;
            // An even count of ones fails: 0x00 and 0x03 are marked, 0x01 is not.
            if (std::popcount(byte) % 2 == 0) {
                // The one must be 64 bits wide, because columns run to 39.
                expected[static_cast<std::size_t>(row)] |= std::uint64_t{1} << column;
            }
        }
        page.Add(encoder::RawPacket(1, row, data));
    }
    Packets packets;
    Append(packets, page);
    Append(packets, HexPage(0x1FF));
    const auto read = Read(packets);
    ASSERT_EQ(read.size(), 1u);
    // Compares the whole array, so rows that were not sent must have no marks either.
    EXPECT_EQ(read[0].parityFailed, expected);
}

TEST(ReceptionReaderTest, TheLastCopyOfARowGivesItsParity) {
    encoder::TeletextPacket damaged = encoder::DisplayRowPacket(1, 3, "DAMAGED");
    // The 40 data bytes follow two address bytes, so column 4 is at index 6. Flipping any single
    // bit turns an odd count of ones into an even one.
    damaged[2 + 4] ^= 0x80;  // column 4 loses its odd parity
    const encoder::TeletextPacket clean = encoder::DisplayRowPacket(1, 3, "CLEAN");
    struct Case {
        const char* name;
        std::vector<encoder::TeletextPacket> copies;
        std::uint64_t failed;
    };
    // The later copy replaces the row's marks instead of adding to them, so a clean copy clears
    // column 4 and a damaged one sets it again.
    const Case cases[] = {
        {"damaged", {damaged}, 1U << 4},
        {"damaged, then clean", {damaged, clean}, 0},
        {"clean, then damaged", {clean, damaged}, 1U << 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageBuilder page(0x100);
        for (const auto& copy : c.copies) page.Add(copy);
        Packets packets;
        Append(packets, page);
        Append(packets, HexPage(0x1FF));
        const auto read = Read(packets);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].parityFailed[3], c.failed);
    }
}

TEST(ReceptionReaderTest, KeepsThePagesEnhancementPacketsInTheirOrder) {
    // The two packets differ in designation code and triplet, so a swap or a repeated entry would
    // show in the byte comparison below.
    const auto first = test::TripletPacket(1, 26, 0, {test::TripletBits(41, 0x04, 5)});
    const auto second = test::TripletPacket(1, 26, 5, {test::TripletBits(42, 0x04, 6)});
    Packets packets;
    // Sent while no page of the magazine is open: nobody's.
    packets.push_back(test::TripletPacket(1, 26, 0, {test::TripletBits(43, 0x04, 7)}));
    Append(packets, PageBuilder(0x150).Row(1, "A").Add(first));
    // An X/27 packet on the open page must not be counted among the enhancements, nor end the
    // reception before the second X/26.
    packets.push_back(test::TripletPacket(1, 27, 0, {}));
    packets.push_back(second);
    Append(packets, HexPage(0x1FF));
    const auto read = Read(packets);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].enhancements.size(), 2u);
    // As DVB carries them: each byte bit-reversed.
    for (std::size_t i = 0; i < 40; ++i) {
        // The two address bytes are left out; the kept 40 start with the byte of the designation
        // code.
        EXPECT_EQ(read[0].enhancements[0][i], encoder::ReverseBits(first[2 + i])) << i;
        EXPECT_EQ(read[0].enhancements[1][i], encoder::ReverseBits(second[2 + i])) << i;
    }
}

// M/29/0 names the sets of its magazine's pages from their headers on; the
// page's own X/28/0 format 1 names them for it alone.
TEST(ReceptionReaderTest, TakesThePagesSetsFromX28OrElseM29) {
    constexpr std::uint8_t centralEurope = 1 << 3, southernEurope = 2 << 3;
    const auto m29 = test::TripletPacket(1, 29, 0, {test::SetsTriplet(centralEurope)});
    const auto x28 = test::TripletPacket(1, 28, 0, {test::SetsTriplet(southernEurope)});
    Packets packets;
    // Page 100 is still open when the M/29 arrives, yet it is expected without a designation: the
    // magazine's sets count only for headers that follow.
    Append(packets, PageBuilder(0x100).Row(1, "BEFORE M29"));
    packets.push_back(m29);
    Append(packets, PageBuilder(0x101).Row(1, "AFTER M29"));
    Append(packets, PageBuilder(0x102).Add(x28).Row(1, "OWN SETS"));
    // The X/28 of page 102 must not overwrite what the magazine remembers, so the next page has
    // the M/29 sets again.
    Append(packets, PageBuilder(0x103).Row(1, "M29 AGAIN"));
    Append(packets, HexPage(0x1FF));
    const auto read = Read(packets);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_FALSE(read[0].designation.has_value());
    EXPECT_EQ(read[1].designation, centralEurope);
    EXPECT_EQ(read[2].designation, southernEurope);
    EXPECT_EQ(read[3].designation, centralEurope);
}

// Rows gather separately for each page and subpage until an erasing reception of that same subpage
// starts them afresh.
TEST(ShownPagesTest, KeepsTheRowsSinceTheLastErasingReception) {
    const auto reception = [](std::int32_t subpage, bool erase, std::uint32_t rows,
                              std::uint64_t failedOnRow2) {
        ReceptionFacts facts;
        facts.page = 888;
        facts.subpage = subpage;
        facts.erase = erase;
        facts.rows = rows;
        facts.parityFailed[2] = failedOnRow2;
        return facts;
    };
    ShownPages pages;
    EXPECT_EQ(pages.Find(888, 0), nullptr);
    pages.Add(reception(0, false, Rows({1, 2}), 0x1));
    // An erasing reception of subpage 1 must leave the rows of subpage 0 alone.
    pages.Add(reception(1, true, Rows({9}), 0));
    // Row 2 comes a second time with another failed column: its marks become 0x4, not 0x5, while
    // row 1 stays from before.
    pages.Add(reception(0, false, Rows({2, 3}), 0x4));
    ASSERT_NE(pages.Find(888, 0), nullptr);
    EXPECT_EQ(pages.Find(888, 0)->rows, Rows({1, 2, 3}));
    EXPECT_EQ(pages.Find(888, 0)->parityFailed[2], 0x4u);  // the last copy's
    pages.Add(reception(0, true, Rows({5}), 0));
    EXPECT_EQ(pages.Find(888, 0)->rows, Rows({5}));
    // Erasing drops the parity marks of row 2 along with the row, though this reception did not
    // bring it.
    EXPECT_EQ(pages.Find(888, 0)->parityFailed[2], 0u);
    EXPECT_EQ(pages.Find(888, 1)->rows, Rows({9}));
    EXPECT_TRUE(pages.Find(888, 0)->last.erase);
    EXPECT_EQ(pages.Find(888, 2), nullptr);
}

}  // namespace
}  // namespace ttx::tool
