// Data unit layout (EN 300 472 4.3-4.4) and PES header (ISO/IEC 13818-1
// 2.4.3.6-7) of the encoder, byte by byte.
#include "tools/encoder/pes_packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/encoder/byte_coding.h"
#include "tools/encoder/page_builder.h"

namespace ttx::encoder {
namespace {

// Encodes data units and PES packets and compares them with bytes worked out by hand. The tests
// build from the single 46-byte unit, through the PES header and its stuffing, up to whole pages
// from PageBuilder. ReadPts is the shared inverse that turns header bytes 9 to 13 back into a time
// stamp. The sizes rest on one rule: the PES header block is as long as a unit, so a PES of n
// units takes 46 * (n + 1) bytes, and four such blocks fill a 184-byte TS payload.
TEST(DataUnit, CarriesThePacketBitReversedAfterFraming) {
    const TeletextPacket packet = HeaderPacket({.magazine = 1, .display = "TEXT"});
    const DataUnit unit = EncodeDataUnit(
        packet, {.dataUnitId = subtitleData, .fieldParity = false, .lineOffset = 21});
    EXPECT_EQ(unit[0], 0x03);
    EXPECT_EQ(unit[1], 0x2C);
    EXPECT_EQ(unit[2], 0xC0 | 21);  // reserved bits set, second field
    EXPECT_EQ(unit[3], 0xE4);
    // Magazine 1 packet 0 as carried in the PES: Hamming 1 and 0 reversed.
    EXPECT_EQ(unit[4], 0x40);
    EXPECT_EQ(unit[5], 0xA8);
    for (std::size_t i = 0; i < packet.size(); ++i) {
        EXPECT_EQ(unit[4 + i], ReverseBits(packet[i]));
    }
    // With default options the byte is 0xC0 for the reserved bits plus 0x20 for the first field,
    // and the low five line bits stay 0.
    EXPECT_EQ(EncodeDataUnit(packet)[2], 0xE0);  // first field, line undefined

    const DataUnit stuffing = StuffingUnit();
    EXPECT_EQ(stuffing[0], 0xFF);
    EXPECT_EQ(stuffing[1], 0x2C);
    EXPECT_EQ(stuffing[45], 0xFF);
}

// PTS as ISO/IEC 13818-1 table 2-21 lays out its 33 bits and markers.
std::uint64_t ReadPts(const std::vector<std::uint8_t>& pes) {
    // The shifts drop the marker in bit 0 of bytes 9, 11 and 13, leaving 3 + 8 + 7 + 8 + 7 = 33
    // bits. Each byte is widened first because the top bits would not fit in an int. For a PTS of
    // 5, byte 13 is 0x0B, which gives 5 again.
    return (std::uint64_t{pes[9]} >> 1 & 7) << 30 | std::uint64_t{pes[10]} << 22 |
           (std::uint64_t{pes[11]} >> 1) << 15 | std::uint64_t{pes[12]} << 7 |
           std::uint64_t{pes[13]} >> 1;
}

TEST(Pes, HeaderWithPtsRoundTripsEveryPtsBit) {
    // The last two values are complements over 33 bits, so each bit is seen both set and clear;
    // 0x100000000 would be lost by 32-bit arithmetic.
    const std::vector<std::uint64_t> values = {0,           1,           0x0FFFF,    0x100000000,
                                               0x1FFFFFFFF, 0x155555555, 0x0AAAAAAAA};
    for (const std::uint64_t pts : values) {
        SCOPED_TRACE(pts);
        PesFields fields;
        fields.pts = pts;
        const std::vector<std::uint8_t> pes = EncodePes(fields, {});
        ASSERT_EQ(pes.size(), 46U);
        EXPECT_EQ(std::vector<std::uint8_t>(pes.begin(), pes.begin() + 4),
                  (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0xBD}));
        // The length counts what follows its own field: 46 - 6 = 40.
        EXPECT_EQ(pes[4] << 8 | pes[5], 40);
        EXPECT_EQ(pes[6], 0x84);  // data_alignment_indicator set
        EXPECT_EQ(pes[7], 0x80);  // PTS only
        // Bytes 9 to 44 are header data, five of PTS and 31 of stuffing, which puts the data
        // identifier at 45.
        EXPECT_EQ(pes[8], 36);
        EXPECT_EQ(pes[9] >> 4, 0x2);
        EXPECT_EQ(pes[9] & pes[11] & pes[13] & 1, 1);  // marker bits
        EXPECT_EQ(ReadPts(pes), pts);
        EXPECT_EQ(pes[14], 0xFF);
        EXPECT_EQ(pes[44], 0xFF);
        EXPECT_EQ(pes[45], 0x10);
    }
}

TEST(Pes, HeaderWithoutPtsIsAllStuffing) {
    const std::vector<std::uint8_t> pes = EncodePes({}, {});
    EXPECT_EQ(pes[7], 0x00);
    for (std::size_t i = 9; i < 45; ++i) {
        EXPECT_EQ(pes[i], 0xFF);
    }
}

TEST(Pes, OddFieldsAreSentAsGiven) {
    PesFields fields;
    fields.streamId = 0xBE;
    fields.headerDataLength = 2;
    fields.pts = 5;  // written although it does not fit in two bytes
    fields.dataIdentifier = 0x99;
    fields.packetLength = 1000;
    const std::vector<std::uint8_t> pes = EncodePes(fields, std::vector<DataUnit>{StuffingUnit()});
    EXPECT_EQ(pes[3], 0xBE);
    EXPECT_EQ(pes[4] << 8 | pes[5], 1000);
    EXPECT_EQ(pes[8], 2);
    EXPECT_EQ(ReadPts(pes), 5U);
    // The identifier follows the five PTS bytes at 9 to 13, not the two bytes that
    // headerDataLength declares.
    EXPECT_EQ(pes[14], 0x99);
    EXPECT_EQ(pes.size(), 15U + 46U);
}

TEST(Pes, StuffingFillsWholeTsPayloads) {
    for (const std::size_t count : std::vector<std::size_t>{0, 1, 3, 4, 7, 8, 26}) {
        SCOPED_TRACE(count);
        const std::vector<DataUnit> units(count, EncodeDataUnit(DisplayRowPacket(1, 1, "")));
        const std::vector<DataUnit> padded = PadToTsPackets(units);
        // Padding brings count + 1 up to a multiple of four: 0 and 1 become 3, 3 stays, 4 becomes
        // 7 and 26 becomes 27.
        EXPECT_LT(padded.size() - count, 4U);
        EXPECT_EQ(EncodePes({}, padded).size() % 184, 0U);
    }
}

TEST(PageBuilder, PageReadsAsItsPacketsInPes) {
    const std::vector<std::vector<std::uint8_t>> pes = PageBuilder(0x1A0, 0x0002)
                                                           .Header("HDR")
                                                           .Row(1, "HELLO")
                                                           .Row(2, "WORLD")
                                                           .Pes(900000, subtitleData);
    ASSERT_EQ(pes.size(), 1U);
    ASSERT_EQ(pes[0].size(), 184U);  // three units after the 46 header bytes
    EXPECT_EQ(ReadPts(pes[0]), 900000U);
    const std::vector<TeletextPacket> expected = {
        HeaderPacket({.magazine = 1, .pageTens = 0xA, .subcode = 2, .display = "HDR"}),
        DisplayRowPacket(1, 1, "HELLO"), DisplayRowPacket(1, 2, "WORLD")};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DataUnit unit = EncodeDataUnit(expected[i], {.dataUnitId = subtitleData});
        // Block 0 is the PES header, so unit i starts at 46 * (i + 1).
        EXPECT_TRUE(std::equal(unit.begin(), unit.end(), pes[0].data() + 46 * (i + 1)));
    }

    // 40 packets at 31 a PES: 31, then 9 padded with stuffing to 11.
    const std::vector<TeletextPacket> many(40, DisplayRowPacket(1, 1, ""));
    const std::vector<std::vector<std::uint8_t>> split = PacketsToPes(many, {.unitsPerPes = 31});
    ASSERT_EQ(split.size(), 2U);
    // Both sizes are whole TS payloads: 32 * 46 = 8 * 184 and 12 * 46 = 3 * 184.
    EXPECT_EQ(split[0].size(), 32U * 46);
    EXPECT_EQ(split[1].size(), 12U * 46);
    EXPECT_EQ(split[1].back(), 0xFF);
}

}  // namespace
}  // namespace ttx::encoder
