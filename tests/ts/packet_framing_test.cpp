// 192- and 204-byte packets are read as the 188-byte stream they wrap, fed
// in any pieces, through damage; input with no run of packets within the
// search limit is refused, however it goes on.
#include "tools/ts/packet_framing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tests/ts/stream_fixture.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"
#include "tools/ts/ts_reader.h"

namespace ttx::ts {
namespace {

// Compares what the reader makes of framed, damaged or late input with what it makes of one small
// stream from the encoder's muxer. CleanStream writes PAT and PMT ahead of the four PES, so the
// teletext PID is announced before its first packet arrives. Rewrap then puts that stream into
// frames, and the tests feed the result whole or in pieces. ExpectSamePes checks the content
// against a read of the bare stream, while ExpectAccounted checks that the byte counts add up to
// the input's size.
std::vector<std::uint8_t> CleanStream() {
    encoder::TsMuxer mux;
    const std::array<encoder::PatProgram, 1> programs = {{{1, 0x1000}}};
    const std::array<encoder::TeletextEntry, 1> entries = {{{"eng", 2, 8, 0x88}}};
    encoder::PmtFields pmt;
    pmt.streams.push_back({0x06, 0x0300, encoder::TeletextDescriptor(entries)});
    mux.WriteSection(0x0000, encoder::PatSection(1, programs));
    mux.WriteSection(0x1000, encoder::PmtSection(pmt));
    mux.WritePes(0x0300, TeletextPes(0x100, 10, 1000), 27000000);
    mux.WritePes(0x0300, TeletextPes(0x101, 6, 2000));
    mux.WritePes(0x0300, TeletextPes(0x888, 2, 3000));
    mux.WritePes(0x0300, TeletextPes(0x102, 4, 4000));
    return mux.TakeBytes();
}

// Each 188-byte packet of `ts` in a frame of `frameSize`: a timestamp that
// counts up before it (192), or parity bytes after it (204).
std::vector<std::uint8_t> Rewrap(std::span<const std::uint8_t> ts, std::size_t frameSize) {
    // A frame size of 188 matches neither branch, so the stream comes out unchanged. A tail
    // shorter than a packet is left out.
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at + packetSize <= ts.size(); at += packetSize) {
        if (frameSize == 192) {
            // The stamp goes out high byte first: the second packet is at 188, so its stamp is
            // 1316 and its bytes are 00 00 05 24.
            const auto stamp = static_cast<std::uint32_t>(at * 7);
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<std::uint8_t>(stamp >> shift));
            }
        }
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(at),
                   ts.begin() + static_cast<std::ptrdiff_t>(at + packetSize));
        if (frameSize == 204) out.insert(out.end(), 16, 0xA5);
    }
    return out;
}

// What no stream size can change: every byte is in a packet, skipped, or a
// frame's extra.
void ExpectAccounted(const ReadResult& got, std::size_t size) {
    EXPECT_EQ(got.stats.packets * packetSize + got.stats.skippedBytes + got.stats.framingBytes,
              size);
}

// Stride, skipped and framing bytes are not compared, because they differ with the wrapping. A
// failed ASSERT here returns from this helper; the calling test goes on.
void ExpectSamePes(const ReadResult& got, const ReadResult& original) {
    EXPECT_EQ(got.pes, original.pes);
    EXPECT_EQ(got.stats.packets, original.stats.packets);
    EXPECT_EQ(got.stats.pids, original.stats.pids);
    ASSERT_EQ(got.teletext.size(), original.teletext.size());
    EXPECT_EQ(got.teletext.front().pages, original.teletext.front().pages);
}

TEST(PacketFraming, EachFrameSizeReadsAsTheStreamItWrapsInAnyPieces) {
    const std::vector<std::uint8_t> ts = CleanStream();
    const ReadResult original = Read(ts);
    // Without this, two empty results would compare equal below and prove nothing.
    ASSERT_EQ(original.pes.size(), 4U);
    for (const std::size_t frameSize : PacketFraming::frameSizes) {
        const std::vector<std::uint8_t> framed = Rewrap(ts, frameSize);
        // Pieces of 1 and 5 bytes split timestamps and headers, 191 moves the cut one byte back in
        // each successive 192-byte frame, and 1000 holds several frames and part of another.
        for (const std::size_t piece :
             {framed.size(), std::size_t{1}, std::size_t{5}, std::size_t{191}, std::size_t{1000}}) {
            SCOPED_TRACE(testing::Message() << frameSize << "-byte frames, pieces of " << piece);
            const ReadResult got = ReadInPieces(framed, piece);
            ExpectSamePes(got, original);
            EXPECT_EQ(got.stats.packetStride, frameSize);
            EXPECT_EQ(got.stats.skippedBytes, 0U);
            EXPECT_EQ(got.stats.syncLosses, 0U);
            ExpectAccounted(got, framed.size());
        }
    }
}

TEST(PacketFraming, DamageInAFramedStreamIsSkippedAndEveryCutAgrees) {
    const std::vector<std::uint8_t> ts = CleanStream();
    const ReadResult original = Read(ts);
    for (const std::size_t frameSize : {std::size_t{192}, std::size_t{204}}) {
        SCOPED_TRACE(testing::Message() << frameSize << "-byte frames");
        std::vector<std::uint8_t> framed = Rewrap(ts, frameSize);
        // Garbage between two frames once the size is known, noise before
        // the first frame, a cut last one.
        const std::array<std::uint8_t, 3> garbage = {0x47, 0x00, 0x47};
        // This insertion has to come before the one at the front, as 6 * frameSize is a frame
        // boundary only while nothing precedes the first frame. The garbage begins and ends with
        // the sync byte 0x47, so it offers false packet starts.
        framed.insert(framed.begin() + static_cast<std::ptrdiff_t>(6 * frameSize), garbage.begin(),
                      garbage.end());
        framed.insert(framed.begin(), {0x12, 0x47, 0x34});
        // These 50 bytes look like sync bytes but are too few for a packet, so they must end up as
        // skipped.
        framed.resize(framed.size() + 50, 0x47);
        const ReadResult whole = Read(framed);
        ExpectSamePes(whole, original);
        // The one loss is at the garbage in the middle; noise before the first lock and the cut
        // tail add none.
        EXPECT_EQ(whole.stats.syncLosses, 1U);
        ExpectAccounted(whole, framed.size());
        // 7 shares no factor with 192 or 204, so the cuts move through different offsets within
        // the frames. Cut 0 makes the first piece empty.
        for (std::size_t cut = 0; cut <= framed.size(); cut += 7) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut);
            const std::array<std::size_t, 1> cuts = {cut};
            const ReadResult got = Read(framed, cuts);
            EXPECT_EQ(got.pes, whole.pes);
            ASSERT_EQ(got.stats, whole.stats);
        }
    }
}

TEST(PacketFraming, NoRunOfPacketsWithinTheLimitIsRefused) {
    // The fixed seed gives the same noise in each run.
    std::mt19937 random(29);
    std::vector<std::uint8_t> noise(PacketFraming::searchLimit + 4096);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    const std::vector<std::uint8_t> zeros(PacketFraming::searchLimit + 4096, 0);
    const std::vector<std::uint8_t> ts = CleanStream();
    // as_const gives both pointers the same type, which the braced list needs: zeros is const and
    // noise is not.
    for (const std::vector<std::uint8_t>* input : {&std::as_const(noise), &zeros}) {
        SCOPED_TRACE(input == &noise ? "noise" : "zeros");
        TsReader reader;
        reader.Feed(*input);
        EXPECT_TRUE(reader.NotTransportStream());
        reader.Feed(ts);  // a stream found too late is not read
        reader.Finish();
        EXPECT_EQ(reader.Stats().packets, 0U);
        // Refusal is final: the good stream fed afterwards counts as skipped too.
        EXPECT_EQ(reader.Stats().skippedBytes, input->size() + ts.size());
    }
}

TEST(PacketFraming, ARunThatBeginsJustInsideTheLimitIsRead) {
    const std::vector<std::uint8_t> ts = CleanStream();
    for (const std::size_t frameSize : {std::size_t{188}, std::size_t{192}}) {
        SCOPED_TRACE(testing::Message() << frameSize << "-byte frames");
        // Leaves room for the 4-byte timestamp: in 192-byte frames the first sync byte then lies
        // at searchLimit - 1, the last offset inside the limit. In 188-byte frames it lies four
        // bytes earlier.
        std::vector<std::uint8_t> late(PacketFraming::searchLimit - 4 - 1, 0);
        const std::vector<std::uint8_t> framed = Rewrap(ts, frameSize);
        late.insert(late.end(), framed.begin(), framed.end());
        std::size_t pes = 0;
        TsReader reader([&](std::uint16_t, std::span<const std::uint8_t>) { ++pes; });
        reader.Feed(late);
        reader.Finish();
        EXPECT_FALSE(reader.NotTransportStream());
        EXPECT_EQ(pes, 4U);
    }
}

}  // namespace
}  // namespace ttx::ts
