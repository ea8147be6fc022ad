// Tests of the character tables against their definition: each national
// option's substitutions and the rules for the other bytes below 0x80, the code
// pages above, the identity table, and which options share a table.
#include "charsets/char_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "tests/support/start_gate.h"

namespace ttx {
namespace {

// One expected table entry: byte is the index into a CharTable, unit the UTF-16 code unit to be
// found there. The lists below fill it in braces by position, so the order of the two fields
// matters.
struct Substitution {
    std::uint8_t byte;
    std::uint16_t unit;
};

// Marks a position that keeps its ASCII character.
constexpr std::uint16_t dash = 0;

// Index i here belongs to index i of each LatinUnits list, so reordering these bytes shifts the
// meaning of every Latin case. The size of LatinUnits follows this array; a list left too short is
// filled up with 0, which equals dash and so expects ASCII.
constexpr std::array<std::uint8_t, 13> latinPositions = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E,
};

// A Latin option's code units at latinPositions, as listed; dash keeps ASCII.
using LatinUnits = std::array<std::uint16_t, latinPositions.size()>;

// Pairs each unit with the byte at the same index and drops the dashes. For option 5 the first
// three units are dashes, so the first entry made is 0x5B with 0x00C4.
std::vector<Substitution> Latin(const LatinUnits& units) {
    std::vector<Substitution> substitutions;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] != dash) {
            substitutions.push_back({latinPositions[i], units[i]});
        }
    }
    return substitutions;
}

// Cyrillic replaces far more than the thirteen Latin positions, so this option is listed as runs
// of consecutive bytes and flattened into the same form that Latin gives.
std::vector<Substitution> Russian() {
    // units[i] belongs to byte first + i: in the run from 0x50, index 13 is a dash, so 0x5D keeps
    // its ASCII character. The last run has fifteen units and ends at 0x7E, which leaves 0x7F
    // alone.
    struct Row {
        std::uint8_t first;
        std::vector<std::uint16_t> units;
    };
    const std::vector<Row> rows = {
        {0x26, {0x044B}},
        {0x40,
         {0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419,
          0x041A, 0x041B, 0x041C, 0x041D, 0x041E}},
        {0x50,
         {0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412, 0x042C, 0x042A, 0x0417,
          0x0428, 0x042D, dash, 0x0427, 0x042B}},
        {0x60,
         {0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439,
          0x043A, 0x043B, 0x043C, 0x043D, 0x043E}},
        {0x70,
         {0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044A, 0x0437,
          0x0448, 0x044D, 0x0449, 0x0447}},
    };
    std::vector<Substitution> substitutions;
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.units.size(); ++i) {
            if (row.units[i] != dash) {
                // The sum has type std::size_t, and braces refuse to narrow it to a byte without
                // the cast.
                substitutions.push_back({static_cast<std::uint8_t>(row.first + i), row.units[i]});
            }
        }
    }
    return substitutions;
}

// Option 11 has no entry among these cases because Russian supplies it. Options 1 and 12 are both
// written out, with equal units, so that each is checked by its own number.
struct LatinCase {
    NationalOption option;
    LatinUnits units;
};

// clang-format off
const LatinCase latinCases[] = {
    {1,  {dash,  0x00FB, 0x00F3, 0x0074, 0x007A, 0x0079, 0x00ED,
          0x0072, 0x00E9, 0x00E1, 0x00EA, 0x00FA, 0x0073}},
    {2,  {dash,  dash,  0x00C9, 0x00C6, 0x00D8, 0x00C5, 0x00DC,
          dash,  0x00E9, 0x00E6, 0x00F8, 0x00E5, 0x00FC}},
    {3,  {dash,  0x014C, 0x0053, 0x00C4, 0x00D5, 0x005A, 0x0055,
          0x00D6, 0x0073, 0x00E4, 0x00F6, 0x007A, 0x00FC}},
    {4,  {0x00E9, 0x00EF, 0x00E0, 0x00EB, 0x00EA, 0x00FC, 0x00EE,
          dash,  0x00E8, 0x00E2, 0x00F4, 0x00FB, 0x00E7}},
    {5,  {dash,  dash,  dash,  0x00C4, 0x00D6, 0x00DC, dash,
          dash,  dash,  0x00E4, 0x00F6, 0x00FC, 0x00DF}},
    {6,  {dash,  dash,  0x00E9, dash,  0x00E7, dash,  dash,
          dash,  0x00F9, 0x00E0, 0x00F2, 0x00E8, 0x00EC}},
    {7,  {dash,  dash,  0x0053, 0x0065, 0x0065, 0x005A, 0x0063,
          0x0075, 0x0073, 0x0061, 0x0075, 0x007A, 0x0069}},
    {8,  {dash,  0x0144, 0x0061, 0x005A, 0x0053, 0x004C, 0x0063,
          0x006F, 0x0065, 0x007A, 0x0073, 0x0049, 0x007A}},
    {9,  {0x0063, dash,  0x0069, 0x00E1, 0x00E9, 0x00ED, 0x00F3,
          0x00FA, dash,  0x00FC, 0x006E, 0x00E9, 0x00E0}},
    {10, {dash,  dash,  0x0054, 0x00C2, 0x0041, 0x00C4, 0x00CE,
          0x0069, 0x0074, 0x00E2, 0x0073, 0x00E4, 0x00EE}},
    {12, {dash,  0x00FB, 0x00F3, 0x0074, 0x007A, 0x0079, 0x00ED,
          0x0072, 0x00E9, 0x00E1, 0x00EA, 0x00FA, 0x0073}},
    {13, {dash,  dash,  0x00C9, 0x00C4, 0x00D6, 0x00C5, 0x00DC,
          dash,  0x00E9, 0x00E4, 0x00F6, 0x00E5, 0x00FC}},
    {14, {0x0054, 0x0067, 0x0049, 0x0053, 0x004F, 0x0043, 0x0055,
          0x0047, 0x0069, 0x0073, 0x006F, 0x0063, 0x0075}},
};
// clang-format on

struct NationalCase {
    NationalOption option;
    std::vector<Substitution> substitutions;
};

// Gives one case for each option from 1 to 14: thirteen Latin ones and option 11.
std::vector<NationalCase> NationalCases() {
    std::vector<NationalCase> cases = {{11, Russian()}};
    for (const LatinCase& c : latinCases) {
        cases.push_back({c.option, Latin(c.units)});
    }
    return cases;
}

// Control bytes show as spaces, 0x20 to 0x7F as ASCII unless substituted.
TEST(CharTable, NationalLowerHalfIsAsciiWithTheOptionsSubstitutions) {
    for (const NationalCase& c : NationalCases()) {
        SCOPED_TRACE(testing::Message() << "option " << c.option);
        std::array<std::uint16_t, 0x80> expected{};
        for (std::size_t n = 0; n < expected.size(); ++n) {
            // The defaults go in first and the substitutions then overwrite them. For option 5,
            // byte 0x5B starts as 0x005B and ends as 0x00C4, while 0x05 stays 0x0020.
            expected[n] = n < 0x20 ? std::uint16_t{0x0020} : static_cast<std::uint16_t>(n);
        }
        for (const Substitution& s : c.substitutions) {
            expected[s.byte] = s.unit;
        }
        const CharTable& table = *CharTableFor(c.option);
        for (std::size_t n = 0; n < expected.size(); ++n) {
            EXPECT_EQ(table[n], expected[n]) << "byte 0x" << std::hex << n;
        }
    }
}

// Counts from the table itself, without the list in Russian, so a position missing from that list
// still shows up. The runs give 1 + 16 + 15 + 16 + 15 = 63.
TEST(CharTable, RussianSubstitutesSixtyThreePositions) {
    const CharTable& table = *CharTableFor(11);
    int substituted = 0;
    // Starts at 0x20 because the control bytes map to a space and would be counted as substituted
    // too.
    for (std::size_t n = 0x20; n < 0x80; ++n) {
        substituted += table[n] != n ? 1 : 0;
    }
    EXPECT_EQ(substituted, 63);
}

struct CodePageCase {
    // Used only to label failures; no lookup depends on it.
    const char* codePage;
    std::vector<NationalOption> options;
    std::vector<std::uint8_t> undefinedBytes;  // each maps to its own value
    std::vector<Substitution> samples;
};

// The option lists together cover 1 to 14, each once. Samples are single points of the upper half,
// while undefinedBytes must come back unchanged, such as 0x81 as 0x0081 for option 1.
TEST(CharTable, UpperHalfFollowsTheOptionsCodePage) {
    const std::vector<CodePageCase> cases = {
        {"windows-1252",
         {1, 2, 4, 5, 6, 9, 12, 13},
         {0x81, 0x8D, 0x8F, 0x90, 0x9D},
         {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xA4, 0x00A4}, {0xFF, 0x00FF}}},
        {"windows-1250",
         {8, 10},
         {0x81, 0x83, 0x88, 0x90, 0x98},
         {{0x8A, 0x0160}, {0xA3, 0x0141}, {0xB9, 0x0105}, {0xEA, 0x0119}, {0xFF, 0x02D9}}},
        {"windows-1251",
         {11},
         {0x98},
         {{0x80, 0x0402}, {0x88, 0x20AC}, {0xA8, 0x0401}, {0xC0, 0x0410}, {0xFF, 0x044F}}},
        {"windows-1254",
         {14},
         {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E},
         {{0x80, 0x20AC}, {0xD0, 0x011E}, {0xDD, 0x0130}, {0xFD, 0x0131}, {0xFE, 0x015F}}},
        {"windows-1257",
         {3, 7},
         {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F},
         {{0xA1, 0xF8FC}, {0xA5, 0xF8FD}, {0xA8, 0x00D8}, {0xC0, 0x0104}, {0xFF, 0x02D9}}},
    };
    for (const CodePageCase& c : cases) {
        for (NationalOption option : c.options) {
            SCOPED_TRACE(testing::Message() << c.codePage << ", option " << option);
            const CharTable& table = *CharTableFor(option);
            for (std::uint8_t byte : c.undefinedBytes) {
                // The int conversion makes a failure print the byte as a number; a std::uint8_t
                // would be streamed as a character.
                EXPECT_EQ(table[byte], byte) << "byte 0x" << std::hex << int{byte};
            }
            for (const Substitution& s : c.samples) {
                EXPECT_EQ(table[s.byte], s.unit) << "byte 0x" << std::hex << int{s.byte};
            }
        }
    }
}

TEST(CharTable, OptionsOutsideOneToFourteenShareTheIdentityTable) {
    const CharTable* identity = CharTableFor(0);
    for (std::size_t n = 0; n < identity->size(); ++n) {
        // Control bytes are included: 0x05 must stay 0x0005 here, where a national table gives
        // 0x0020.
        EXPECT_EQ((*identity)[n], n);
    }
    // 0 and 15 lie just outside the national range; the two limits check that extreme values also
    // end at the identity table.
    for (NationalOption option : {0, 15, -1, 100, std::numeric_limits<NationalOption>::min(),
                                  std::numeric_limits<NationalOption>::max()}) {
        EXPECT_EQ(CharTableFor(option), identity) << "option " << option;
    }
}

// Options 1 and 12 share a table; every other national option has its own.
TEST(CharTable, OnlyOptionsOneAndTwelveShareANationalTable) {
    // Compares addresses, not contents: two separate tables with equal units would fail here.
    EXPECT_EQ(CharTableFor(12), CharTableFor(1));
    const CharTable* identity = CharTableFor(0);
    for (NationalOption a = 1; a <= 14; ++a) {
        EXPECT_EQ(CharTableFor(a), CharTableFor(a)) << "option " << a;
        EXPECT_NE(CharTableFor(a), identity) << "option " << a;
        // Starting at a + 1 visits each pair once with the smaller option in a, so the shared pair
        // appears only as a = 1, b = 12.
        for (NationalOption b = a + 1; b <= 14; ++b) {
            if (a != 1 || b != 12) {
                EXPECT_NE(CharTableFor(a), CharTableFor(b)) << "options " << a << ", " << b;
            }
        }
    }
}

// Run alone, as CTest does natively, these are the very first calls: every
// caller must get the same table and see it completely filled.
TEST(CharTable, ConcurrentFirstCallersGetTheSameCompleteTables) {
    constexpr std::size_t threadCount = 8;
    test::StartGate start(threadCount);
    std::array<const CharTable*, threadCount> tables{};
    std::array<CharTable, threadCount> copies{};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < threadCount; ++i) {
        // i is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference and must outlive the threads, which the joins below
        // ensure.
        threads.emplace_back([&, i] {
            start.ArriveAndWait();
            tables[i] = CharTableFor(5);
            // Copied at once in the calling thread, so a table handed out before it was filled
            // leaves its gaps in the copy. Looking through the pointer after the joins could find
            // it completed meanwhile. Each thread writes only its own elements, so no lock is
            // needed.
            copies[i] = *tables[i];
        });
    }
    // The joins also make the threads' writes to tables and copies visible to the checks that
    // follow.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < threadCount; ++i) {
        EXPECT_EQ(tables[i], CharTableFor(5));
        EXPECT_EQ(copies[i], *CharTableFor(5));
    }
}

}  // namespace
}  // namespace ttx
