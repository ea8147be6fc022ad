// The fastext links of X/27/0 (ETS 300 706, 9.6.1) and the row that labels
// them, read from cells made as the module makes them: packets built as a
// transmitter sends them, decoded by the module's own row decoding into a
// page record whose fresh rows are spaces, and rendered by its renderer.
#include "tools/teletext/screen/fastext_links.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "teletext/page_rendering.h"
#include "teletext/row_decoding.h"
#include "tools/encoder/byte_coding.h"
#include "tools/encoder/demo_pages.h"
#include "tools/encoder/teletext_packet.h"
#include "tools/teletext/screen/fastext_row.h"

namespace ttx::tool {
namespace {

using encoder::LinkedPage;
using encoder::TeletextPacket;
using Cells = std::array<std::uint16_t, 1200>;

// Low byte FF means no page whatever the magazine digit in front of it: 0x7FF, sent from magazine
// 8 below, is described as "-" as well.
constexpr std::uint16_t noPage = 0xFF;

TeletextPacket Links(int magazine, std::array<LinkedPage, 6> links, bool showRow24 = true) {
    return encoder::X27Links(magazine, links, showRow24);
}

// The page's cells after its X/27 packets came in this order (the module
// keeps the last in row 27) and its row 24 held these characters.
Cells PageCells(const std::vector<TeletextPacket>& x27, const std::string& row24 = {}) {
    PageRecord record{};
    // The spaces matter for pages without X/27: row 27 then holds only 0x20, which the tests
    // expect to read as no links at all.
    std::memset(record.rows, 0x20, sizeof record.rows);
    for (const TeletextPacket& packet : x27) {
        std::array<std::uint8_t, 40> carried{};
        for (std::size_t i = 0; i < carried.size(); ++i) {
            carried[i] = encoder::ReverseBits(packet[2 + i]);
        }
        // Each packet writes over the same row, so the order of the vector decides which links
        // survive.
        PlainRowDecoding().hammingValues(carried.data(), record.rows[27]);
    }
    // Text past 40 characters is cut, and a shorter text leaves the spaces set above to the right
    // of it.
    std::memcpy(record.rows[24], row24.data(), std::min<std::size_t>(row24.size(), 40));
    Cells cells{};
    RenderRecord(record, *CharTableFor(0), cells.data());
    return cells;
}

std::string Describe(const std::optional<PageLink>& link) {
    if (!link) return "-";
    std::string text = link->Digits();
    // Subpage 0 is still one asked for, so {0x100, 0x0000} gives "100.0" while {0x101} gives
    // "101". For 0x3F7E the expected text is 84, which is 7 * 10 + 14 from its last two digits.
    if (!link->AnySubpage()) text += "." + std::to_string(link->ModuleSubpage());
    return text;
}

// "none" without links, else each link's page (".S" for a subpage asked
// for, "-" for no page) and "row24" when the control byte shows row 24.
std::string Describe(const std::optional<FastextLinks>& links) {
    // No links at all differs from six links to no page, which would give six dashes and the word
    // for row 24.
    if (!links) return "none";
    std::string text;
    for (const std::optional<PageLink>& link : links->links) text += Describe(link) + " ";
    return text + (links->showRow24 ? "row24" : "no-row24");
}

TEST(ReadFastextLinks, TakesTheSixLinksOfDesignationZeroOnly) {
    const TeletextPacket demo = Links(1, {{{0x101}, {0x102}, {0x103}, {0x888}, {noPage}, {0x100}}});
    // From magazine 8 every other magazine differs in its magazine bits.
    const TeletextPacket across = Links(
        8, {{{0x100, 0x0000}, {0x1F0}, {0x899, 0x0003}, {0x212, 0x0012}, {0x7FF}, {0x8A5, 0x3F7E}}},
        false);
    // The first of the three bytes is the designation code. When this packet comes last it has
    // replaced the demo's in row 27, and none of the demo's links may show.
    const TeletextPacket designation4 =
        encoder::CodedPacket(1, 27, std::array<std::uint8_t, 3>{4, 1, 1});
    struct Case {
        const char* name;
        // The page whose links are read. The magazine bits in the packet are relative to its
        // magazine, so the links come out right only with the matching page.
        std::int32_t page;
        std::vector<TeletextPacket> x27;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the demo's title page", 100, {demo}, "101 102 103 888 - 100 row24"},
        {"links from magazine 8, subpages, a hex page and a link to another magazine's FF",
         888,
         {across},
         "100.0 1F0 899.3 212.12 - 8A5.84 no-row24"},
        {"no X/27: the store's spaces", 100, {}, "none"},
        {"the last X/27 had designation code 4", 100, {demo, designation4}, "none"},
        {"designation code 4, then 0", 100, {designation4, demo}, "101 102 103 888 - 100 row24"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Describe(ReadFastextLinks(PageCells(test.x27), test.page)), test.expected);
    }
}

TEST(ReadFastextLinks, TheDemoLinksItsSectionsAsRow24NamesThem) {
    struct Case {
        unsigned slot;
        std::int32_t page;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 100, "101 102 103 888 - 100 row24"},
        {1, 101, "100 102 - - - 100 row24"},
        {10, 102, "100 102 - - - 100 row24"},
        {3, 103, "none"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        std::vector<TeletextPacket> x27;
        // Slot 3 has no links packet, so the vector stays empty and row 27 blank, which gives
        // "none".
        if (const auto links = encoder::DemoCarouselLinks(test.slot)) x27.push_back(*links);
        EXPECT_EQ(Describe(ReadFastextLinks(PageCells(x27), test.page)), test.expected);
    }
}

TEST(ReadFastextLinks, NumbersHexPagesAsTheModuleCannot) {
    const std::optional<FastextLinks> links = ReadFastextLinks(
        PageCells({Links(1, {{{0x1F0}, {0x8AB}, {0x899}, {noPage}, {noPage}, {noPage}}})}), 100);
    ASSERT_TRUE(links.has_value());
    // 0x1F0 has a hex digit and so no decimal number, while 0x899 gives 899.
    EXPECT_EQ(links->Link(FastextKey::red)->DecimalPage(), std::nullopt);
    EXPECT_EQ(links->Link(FastextKey::green)->HexPage(), 0x8AB);
    EXPECT_EQ(links->Link(FastextKey::yellow)->DecimalPage(), 899);
}

std::string Describe(const FastextRow& row) {
    std::string text;
    for (const FastextButton& key : row.keys) {
        // The L marks a target from X/27; without it the target is the number in the label.
        text += "[" + key.label + "]" + Describe(key.target) + (key.fromLink ? "L " : " ");
    }
    return text + "index " + Describe(row.index);
}

TEST(MakeFastextRow, LabelsTheKeysFromRow24AndFallsBackToItsNumbers) {
    const TeletextPacket demo = Links(1, {{{0x101}, {0x102}, {0x103}, {0x888}, {noPage}, {0x100}}});
    const TeletextPacket greenOnly =
        Links(1, {{{noPage}, {0x300}, {noPage}, {noPage}, {noPage}, {noPage}}});
    struct Case {
        const char* name;
        std::vector<TeletextPacket> x27;
        // Raw row bytes: codes 1, 2, 3 and 6 open the red, green, yellow and cyan labels. A hex
        // escape swallows hex digits that follow it, so a label starting with a digit or with A to
        // F needs a space in front, as 1000 has below.
        std::string row24;
        std::string expected;
    };
    // A link wins over the label: green says News 400 but goes to its link, 300, while red has no
    // link and goes to the 200 it shows. Yellow's second run, with 555, is not used, so that key
    // has no target. Of the numbers, 1000 has too many digits, 99 too few, and 900 lies past 899,
    // the last page.
    const std::vector<Case> cases = {
        {"the demo's title page",
         {demo},
         "\x01News\x02Weather\x03Languages\x06Subtitles",
         "[News]101L [Weather]102L [Languages]103L [Subtitles]888L index 100"},
        {"no X/27: the numbers each colour shows",
         {},
         "\x01Index 100\x02Weather 102",
         "[Index 100]100 [Weather 102]102 []- []- index -"},
        {"a key without a link takes its label's number",
         {greenOnly},
         "\x01Sport 200\x02News 400",
         "[Sport 200]200 [News 400]300L []- []- index -"},
        {"the first run of a colour, spaces run together",
         {},
         "\x03  Next  page\x07 or \x03 other 555",
         "[]- []- [Next page]- []- index -"},
        {"numbers that are no page",
         {},
         "\x01 1000 \x02 99 \x03 900 \x06 p.899",
         "[1000]- [99]- [900]- [p.899]899 index -"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Cells cells = PageCells(test.x27, test.row24);
        const FastextRow row =
            MakeFastextRow(ReadFastextLinks(cells, 100), LayOutPage(cells, *CharTableFor(0), 100));
        EXPECT_EQ(Describe(row), test.expected);
    }
}

}  // namespace
}  // namespace ttx::tool
