// Field placement in teletext packets (ETS 300 706 7.1.2 and 9.3.1), read back
// through the data bits of each Hamming byte.
#include "tools/encoder/teletext_packet.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tools/encoder/byte_coding.h"

namespace ttx::encoder {
namespace {

// D1-D4 of a Hamming 8/4 byte are b2, b4, b6 and b8.
unsigned DataBits(std::uint8_t byte) {
    // The shifts pick bits 1, 3, 5 and 7 and pack them into bits 0 to 3, so 0x02, the codeword of
    // 1, gives 1 and 0x15, the codeword of 0, gives 0. The bits between them are ignored, so a
    // wrong parity bit passes unnoticed here.
    return (byte >> 1 & 1U) | (byte >> 3 & 1U) << 1 | (byte >> 5 & 1U) << 2 | (byte >> 7 & 1U) << 3;
}

// The expected nibbles are written out by hand in the order they are sent, so a field placed in
// the wrong nibble or bit shows up as a differing number.
struct HeaderCase {
    const char* name;
    PageHeader header;
    std::array<unsigned, 2> address;  // magazine and row bits as the two nibbles
    std::array<unsigned, 8> codes;    // units, tens, S1, S2|C4, S3, S4|C5|C6, C7-C10, C11-C14
};

TEST(HeaderPacket, PutsEveryFieldInItsNibble) {
    // Flags that share a nibble add up by bit weight: C5 is 4 and C6 is 8, giving 0xC. The
    // national option goes in with its highest bit first, after C11: option 4 sets C12, worth 2,
    // while option 1 sets C14, worth 8, and with C11 gives 9.
    const std::vector<HeaderCase> cases = {
        {"page 100", {.magazine = 1}, {1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"magazine 8 is sent as 0",
         {.magazine = 8, .pageTens = 8, .pageUnits = 8},
         {0, 0},
         {8, 8, 0, 0, 0, 0, 0, 0}},
        {"hex page 1AF",
         {.magazine = 1, .pageTens = 0xA, .pageUnits = 0xF},
         {1, 0},
         {0xF, 0xA, 0, 0, 0, 0, 0, 0}},
        // Subpage 13 as S1 = 3 with C4 beside subcode tens 1.
        {"subcode 0013 with C4",
         {.magazine = 2, .subcode = 0x0013, .control = {.erasePage = true}},
         {2, 0},
         {0, 0, 3, 9, 0, 0, 0, 0}},
        {"full subcode", {.magazine = 3, .subcode = 0x3F7F}, {3, 0}, {0, 0, 0xF, 7, 0xF, 3, 0, 0}},
        {"C5 and C6",
         {.magazine = 8, .control = {.newsflash = true, .subtitle = true}},
         {0, 0},
         {0, 0, 0, 0, 0, 0xC, 0, 0}},
        {"C7 to C10",
         {.magazine = 1,
          .control = {.suppressHeader = true,
                      .update = true,
                      .interruptedSequence = true,
                      .inhibitDisplay = true}},
         {1, 0},
         {0, 0, 0, 0, 0, 0, 0xF, 0}},
        // German, C12 C13 C14 = 0 0 1: C14 is the last data bit.
        {"C11 and national option 1",
         {.magazine = 1, .control = {.magazineSerial = true, .nationalOption = 1}},
         {1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0x9}},
        {"national option 4 sets C12",
         {.magazine = 1, .control = {.nationalOption = 4}},
         {1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0x2}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TeletextPacket packet = HeaderPacket(c.header);
        EXPECT_EQ(DataBits(packet[0]), c.address[0]);
        EXPECT_EQ(DataBits(packet[1]), c.address[1]);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            SCOPED_TRACE(i);
            // Whole codewords are compared, parity bits included, in bytes 2 to 9, straight after
            // the two address bytes.
            EXPECT_EQ(packet[2 + i], Hamming84(static_cast<std::uint8_t>(c.codes[i])));
        }
    }
}

TEST(HeaderPacket, DisplayBytesGetParityAndSpaces) {
    const TeletextPacket packet = HeaderPacket({.magazine = 1, .display = "AB"});
    // Display text starts at byte 10, after two address and eight control bytes.
    EXPECT_EQ(packet[10], OddParity('A'));
    EXPECT_EQ(packet[11], OddParity('B'));
    for (std::size_t i = 12; i < packet.size(); ++i) {
        // A space has one bit set, so its odd parity form is 0x20 itself.
        EXPECT_EQ(packet[i], 0x20);
    }
}

TEST(RowPackets, AddressAndDataOfEachKind) {
    // Row 25 of magazine 5: R1 = 1 beside the magazine, R2-R5 = 12.
    const TeletextPacket row = DisplayRowPacket(5, 25, "\x01Hi");
    EXPECT_EQ(DataBits(row[0]), 5U | 8U);
    EXPECT_EQ(DataBits(row[1]), 12U);
    EXPECT_EQ(row[2], OddParity(0x01));
    EXPECT_EQ(row[3], OddParity('H'));
    EXPECT_EQ(row[41], 0x20);

    const std::array<std::uint8_t, 3> nibbles = {0x1, 0xE, 0x7};
    const TeletextPacket coded = CodedPacket(8, 30, nibbles);
    // Magazine 8 goes out as 0 and row 30 is even, so the first nibble is 0; the second is 30 >> 1
    // = 15.
    EXPECT_EQ(DataBits(coded[0]), 0U);
    EXPECT_EQ(DataBits(coded[1]), 15U);
    EXPECT_EQ(coded[2], Hamming84(0x1));
    EXPECT_EQ(coded[4], Hamming84(0x7));
    // Unfilled bytes hold the codeword of 0, which is 0x15, not a zero byte.
    EXPECT_EQ(coded[41], Hamming84(0));

    const std::array<std::uint8_t, 2> bytes = {0xFF, 0x00};
    const TeletextPacket raw = RawPacket(1, 31, bytes);
    EXPECT_EQ(DataBits(raw[0]), 1U | 8U);
    // Raw bytes go in uncoded: odd parity would have changed both 0xFF and 0x00, as each has an
    // even bit count.
    EXPECT_EQ(raw[2], 0xFF);
    EXPECT_EQ(raw[41], 0x00);

    // X/26 of magazine 2: the designation code, then 13 triplets, those not
    // given coded as 0.
    const std::array<std::uint32_t, 2> triplets = {TripletValue(58, 0x04, 0),
                                                   TripletValue(28, 0x11, 'a')};
    EXPECT_EQ(TripletValue(28, 0x11, 'a'), 28U | 0x11U << 6 | 0x61U << 11);
    const TeletextPacket enhancement = EnhancementPacket(2, 26, 3, triplets);
    EXPECT_EQ(DataBits(enhancement[0]), 2U);
    EXPECT_EQ(DataBits(enhancement[1]), 13U);
    EXPECT_EQ(enhancement[2], Hamming84(3));
    const auto tripletAt = [&](std::size_t index) {
        // Triplets follow the designation code in byte 2, three bytes each: index 12 starts at 39
        // and ends at 41.
        const std::size_t first = 3 + 3 * index;
        return std::array<std::uint8_t, 3>{enhancement[first], enhancement[first + 1],
                                           enhancement[first + 2]};
    };
    EXPECT_EQ(tripletAt(0), Hamming2418(triplets[0]));
    EXPECT_EQ(tripletAt(1), Hamming2418(triplets[1]));
    EXPECT_EQ(tripletAt(12), Hamming2418(0));
}

}  // namespace
}  // namespace ttx::encoder
