// The packet decoder: which records and data units are used, how rows are
// filed per magazine, when a page is complete, and the PTS.
#include "teletext/packet_decoder.h"

#include <gtest/gtest.h>

#include "teletext/unit_walk.h"
#include "tests/teletext/decoder_fixture.h"

namespace ttx {
namespace {

using encoder::DataUnit;
using encoder::DisplayRowPacket;
using encoder::EncodeDataUnit;
using encoder::EncodePes;
using encoder::TeletextPacket;
using test::DecoderRun;
using test::Header;
using test::RowStart;

// The header goes in as a record of its own, so page 100 is open whatever happens to the second
// record. Changing the length of that record then decides how many of its two rows arrive.
TEST(PacketDecoderTest, CountsWholeDataUnitsFromTheRecordLength) {
    // With a PES header of 36 bytes the units start at byte 46.
    struct Case {
        std::size_t length;
        int units;
    };
    // A unit takes 46 bytes, so the first ends at 46 + 46 = 92 and the second at 138. At 91 and
    // 137 the last unit lacks one byte and must be dropped whole.
    const Case cases[] = {{91, 0}, {92, 1}, {137, 1}, {138, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        DecoderRun run;
        run.FeedPackets({Header(0x100)});
        const std::vector<DataUnit> units = {EncodeDataUnit(DisplayRowPacket(1, 1, "A")),
                                             EncodeDataUnit(DisplayRowPacket(1, 2, "B"))};
        std::vector<std::uint8_t> record = EncodePes({}, units);
        // Only the size handed to the decoder changes here; the PES header keeps the bytes the
        // encoder wrote. The 0xFF fill matters only if the encoded record is shorter than the
        // wanted length.
        record.resize(c.length, 0xFF);
        run.Feed(record);
        run.Complete(1);
        ASSERT_EQ(run.completed.size(), 1u);
        const MagazineBuffer& page = run.completed.front().buffer;
        EXPECT_EQ(RowStart(page, 1),
                  c.units >= 1 ? std::optional<std::uint8_t>('A') : std::nullopt);
        EXPECT_EQ(RowStart(page, 2),
                  c.units >= 2 ? std::optional<std::uint8_t>('B') : std::nullopt);
    }
}

// A unit counts only with id 0x02 or 0x03 and length 0x2C together. Each case changes these bytes
// of the middle unit, while the header before it and row 2 after it stay valid.
TEST(PacketDecoderTest, UsesTeletextUnitsOnlyAndKeepsTheirSpacing) {
    struct Case {
        std::uint8_t id;
        std::uint8_t length;
        bool used;
    };
    const Case cases[] = {
        {0x02, 0x2C, true},  {0x03, 0x2C, true},  {0xFF, 0x2C, false},
        {0x00, 0x2C, false}, {0xC0, 0x2C, false}, {0x02, 0x2B, false},
        {0x01, 0x2C, false}, {0x03, 0x2D, false}, {0x82, 0x2C, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.id) << " " << int(c.length));
        DecoderRun run;
        // The tested unit carries row 1; the next unit, 46 bytes on, row 2.
        // An odd framing code and data_identifier change nothing.
        const std::vector<DataUnit> units = {
            EncodeDataUnit(Header(0x100)),
            EncodeDataUnit(DisplayRowPacket(1, 1, "X"),
                           {.dataUnitId = c.id, .dataUnitLength = c.length, .framingCode = 0x27}),
            EncodeDataUnit(DisplayRowPacket(1, 2, "Y"))};
        run.Feed(EncodePes({.dataIdentifier = 0x99}, units));
        run.Complete(1);
        ASSERT_EQ(run.completed.size(), 1u);
        const MagazineBuffer& page = run.completed.front().buffer;
        EXPECT_EQ(RowStart(page, 1), c.used ? std::optional<std::uint8_t>('X') : std::nullopt);
        // Row 2 must arrive in every case, because the walk steps a fixed 46 bytes even over a
        // unit it rejects. Following a length byte of 0x2D would step 2 + 45 = 47 bytes and miss
        // the next unit.
        EXPECT_EQ(RowStart(page, 2), 'Y');
    }
}

// The run reads PTS values, so a last PTS of 0 shows that the records were passed over, not that
// reading was switched off.
TEST(PacketDecoderTest, IgnoresOtherStreamsAndRecordsTooShortForTheirFields) {
    DecoderRun run(true);
    std::vector<std::uint8_t> record = EncodePes(
        {.streamId = 0xBE, .pts = 1234}, std::vector<DataUnit>{EncodeDataUnit(Header(0x100))});
    run.Feed(record);
    // Byte 3 is the stream id, right after the three-byte start code prefix. The same record is
    // now tried as a video stream instead of padding.
    record[3] = 0xE0;
    run.Feed(record);
    // This closing header comes in an acceptable record, so a page 100 wrongly opened above would
    // be handed over here.
    run.Complete(1);
    EXPECT_TRUE(run.completed.empty());
    EXPECT_EQ(run.decoder.LastPts(), 0);

    // A PTS flagged in a record that ends before it is not read.
    const std::vector<std::uint8_t> withPts = EncodePes({.pts = 5555}, {});
    // The PTS fills bytes 9 to 13, so 14 bytes are the least that hold it whole; each length from
    // 0 to 13 cuts it off or leaves it out.
    for (std::size_t length = 0; length < 14; ++length) {
        std::vector<std::uint8_t> cut(withPts.begin(),
                                      withPts.begin() + static_cast<std::ptrdiff_t>(length));
        // Asks for a buffer no larger than the cut record, so that a read past its end leaves the
        // allocation and a memory checker can notice it.
        cut.shrink_to_fit();
        run.Feed(cut);
    }
    EXPECT_EQ(run.decoder.LastPts(), 0);
}

TEST(PacketDecoderTest, KeepsThePtsOnlyWhenAskedAndAboveZero) {
    struct Step {
        bool readsPts;
        std::optional<std::uint64_t> pts;
        std::int64_t lastPts;
    };
    const Step steps[] = {
        {false, 1000, 0},  // a channel without a subtitle page: the PTS is not read
        {true, 1000, 1000},
        {true, 0, 1000},  // a PTS of 0 leaves the last one
        {true, std::nullopt, 1000},
        {true, (1ull << 33) - 1, (1ll << 33) - 1},
        {false, 7, (1ll << 33) - 1},  // kept across a channel change
    };
    // One decoder serves all steps, so their order matters: each expected value may be the one an
    // earlier step left behind.
    DecoderRun run;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lastPts);
        // Clears the magazines as for a new channel before each step. LastPts must survive this,
        // or the steps that bring no usable PTS would find 0.
        run.decoder.ClearMagazines();
        run.readsPts = step.readsPts;
        run.FeedPackets({DisplayRowPacket(1, 1, "A")}, step.pts);
        EXPECT_EQ(run.decoder.LastPts(), step.lastPts);
    }
    // A record without a PTS gives -1, which keeps it distinct from a PTS that is really 0.
    EXPECT_EQ(ReadPts(EncodePes({}, {}).data()), -1);
}

// The PTS of a record must be taken before its units are decoded. The closing header arrives with
// 200, and the sink already sees 200 during the hand-over, not the 100 of the page's own header.
TEST(PacketDecoderTest, ACompletedPageHasTheCompletingRecordsPts) {
    DecoderRun run(true);
    run.FeedPackets({Header(0x888)}, 100);
    run.Complete(8, 200);
    ASSERT_EQ(run.completed.size(), 1u);
    EXPECT_EQ(run.completed[0].lastPts, 200);
}

// The address has three bits for the magazine, so 8 travels as 0 and the decoder must turn it
// back; otherwise the number would come out as 88 instead of 888.
TEST(PacketDecoderTest, MagazineEightIsSentAsZero) {
    DecoderRun run;
    run.FeedPackets({Header(0x888, 0x0001), DisplayRowPacket(8, 1, "EIGHT")});
    run.Complete(8);
    ASSERT_EQ(run.completed.size(), 1u);
    const MagazineBuffer& page = run.completed.front().buffer;
    EXPECT_EQ(page.record.pageNumber, 888);
    EXPECT_EQ(page.record.subpageNumber, 1);
    EXPECT_EQ(RowStart(page, 1), 'E');
}

TEST(PacketDecoderTest, OnlyTheNextHeaderOfTheSameMagazineCompletesAPage) {
    DecoderRun run;
    encoder::ControlBits erase;
    erase.erasePage = true;
    erase.magazineSerial = true;
    // A header of page 300 with the serial flag set. In serial transmission a header of any
    // magazine would end page 100, but the decoder keeps magazines apart and ignores the flag.
    encoder::PageHeader other{.magazine = 3, .pageTens = 0, .pageUnits = 0, .control = erase};
    run.FeedPackets({Header(0x100), DisplayRowPacket(1, 1, "ONE"), encoder::HeaderPacket(other)});
    EXPECT_TRUE(run.completed.empty());

    // This header does two things in order: it hands over page 100, then opens page 101, which the
    // next header completes in turn.
    run.FeedPackets({Header(0x101)});
    ASSERT_EQ(run.completed.size(), 1u);
    EXPECT_EQ(run.completed[0].buffer.record.pageNumber, 100);
    // The same page twice in a row: the first reception is completed first.
    run.FeedPackets({Header(0x101)});
    ASSERT_EQ(run.completed.size(), 2u);
    EXPECT_EQ(run.completed[1].buffer.record.pageNumber, 101);
}

TEST(PacketDecoderTest, HeaderWithADigitAboveNineOpensNoPageButKeepsLaterRows) {
    DecoderRun run;
    run.FeedPackets({Header(0x100), DisplayRowPacket(1, 1, "OLD")});
    run.FeedPackets({Header(0x1A0), DisplayRowPacket(1, 3, "KEPT")});
    ASSERT_EQ(run.completed.size(), 1u);  // page 100 was completed
    // The rows that came while no page was open join the next page.
    run.FeedPackets({Header(0x101), DisplayRowPacket(1, 4, "NEW")});
    run.Complete(1);
    ASSERT_EQ(run.completed.size(), 2u);  // page 1A0 was never open
    const MagazineBuffer& page = run.completed[1].buffer;
    EXPECT_EQ(page.record.pageNumber, 101);
    // Handing over page 100 emptied the magazine's rows, so OLD does not reappear, whereas opening
    // page 101 clears nothing and row 3 stays.
    EXPECT_EQ(RowStart(page, 1), std::nullopt);
    EXPECT_EQ(RowStart(page, 3), 'K');
    EXPECT_EQ(RowStart(page, 4), 'N');
}

// Row 6 is sent twice, before and after the header. Both go to the same buffer and the later one
// replaces the earlier, while row 5 stays from before the header.
TEST(PacketDecoderTest, RowsBeforeTheFirstHeaderBelongToThatPage) {
    DecoderRun run;
    run.FeedPackets({DisplayRowPacket(2, 5, "EARLY"), DisplayRowPacket(2, 6, "LOST")});
    run.FeedPackets({Header(0x200), DisplayRowPacket(2, 6, "AGAIN")});
    run.Complete(2);
    ASSERT_EQ(run.completed.size(), 1u);
    const MagazineBuffer& page = run.completed.front().buffer;
    EXPECT_EQ(RowStart(page, 5), 'E');
    EXPECT_EQ(RowStart(page, 6), 'A');
}

TEST(PacketDecoderTest, FormsSubpageNumbersFromTheLowSubcodeBits) {
    struct Case {
        std::uint16_t subcode;
        std::uint16_t subpage;
    };
    // The subpage is S2 * 10 + S1, with S1 in bits 0 to 3 and S2 in bits 4 to 6. 0x3F7F gives 7 *
    // 10 + 15 = 85. S1 may exceed nine, so 0x000F gives 15, the same as 0x0015 would.
    const Case cases[] = {
        {0x0000, 0},  {0x0001, 1},  {0x0009, 9},
        {0x000F, 15}, {0x0093, 13},  // S1 3, S2 9: C4 is the fourth S2 bit and is not used
        {0x0070, 70}, {0x3F7F, 85},
    };
    DecoderRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        run.FeedPackets({Header(0x150, c.subcode)});
        run.Complete(1);
        ASSERT_FALSE(run.completed.empty());
        EXPECT_EQ(run.completed.back().buffer.record.pageNumber, 150);
        EXPECT_EQ(run.completed.back().buffer.record.subpageNumber, c.subpage);
    }
}

TEST(PacketDecoderTest, StoresHeaderBytesUndecodedAndExtensionRowsDecoded) {
    DecoderRun run;
    const TeletextPacket header = Header(0x123, 0x0004);
    // The other 34 values are zero and are compared as well, so the whole row is checked.
    const std::uint8_t nibbles[40] = {1, 2, 3, 8, 9, 15};
    run.FeedPackets({header, encoder::CodedPacket(1, 26, nibbles)});
    run.Complete(1);
    ASSERT_EQ(run.completed.size(), 1u);
    const MagazineBuffer& page = run.completed.front().buffer;
    EXPECT_EQ(page.record.subpageNumber, 4);
    for (std::size_t column = 0; column < 8; ++column) {
        // The packet's first two bytes are its address, so column 0 is byte 2. These eight bytes
        // remain codewords, with just the top bit removed.
        EXPECT_EQ(page.record.rows[0][column], test::Stored(header[2 + column])) << column;
    }
    for (std::size_t column = 0; column < 40; ++column) {
        EXPECT_EQ(page.record.rows[26][column], nibbles[column]) << column;
    }
}

TEST(PacketDecoderTest, IgnoresPacketsThirtyAndThirtyOne) {
    DecoderRun run;
    const std::uint8_t raw[40] = {'Z'};
    run.FeedPackets(
        {Header(0x800), encoder::RawPacket(8, 30, raw), encoder::RawPacket(8, 31, raw)});
    run.Complete(8);
    ASSERT_EQ(run.completed.size(), 1u);
    const MagazineBuffer& page = run.completed.front().buffer;
    // Starts at row 1 because the header itself fills row 0. A packet 30 or 31 filed under any row
    // would show up as its first byte, Z.
    for (int row = 1; row < pageRows; ++row) EXPECT_EQ(RowStart(page, row), std::nullopt) << row;
}

TEST(PacketDecoderTest, AnUncorrectableAddressIsFiledByWhatItDecodesTo) {
    DecoderRun run;
    // Two bit errors in the second address byte make packet 30 or 31.
    TeletextPacket damaged = DisplayRowPacket(1, 2, "BAD");
    // The second address byte carries the upper four bits of the packet number. With 15 there and
    // row 2's low bit of 0, the number becomes 15 * 2 + 0 = 30, which is ignored, so row 2 never
    // arrives.
    damaged[1] ^= 0x03;
    run.FeedPackets({Header(0x100), damaged});
    run.Complete(1);
    ASSERT_EQ(run.completed.size(), 1u);
    EXPECT_EQ(RowStart(run.completed.front().buffer, 2), std::nullopt);
}

}  // namespace
}  // namespace ttx
