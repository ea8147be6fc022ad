// The reader's output depends on the bytes alone: the same stream fed whole,
// in pieces of every size and cut in two at every offset gives the same PES
// and the same counts.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/ts/stream_fixture.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"
#include "tools/ts/ts_reader.h"

namespace ttx::ts {
namespace {

using encoder::Fault;

// A little of every kind of damage the reader copes with.
std::vector<std::uint8_t> DamagedStream() {
    encoder::TsMuxer mux;
    const std::array<encoder::PatProgram, 1> programs = {{{1, 0x1000}}};
    const std::array<encoder::TeletextEntry, 2> entries = {
        {{"eng", 1, 1, 0x00}, {"eng", 2, 8, 0x88}}};
    encoder::PmtFields pmt;
    // Only 0x0300 is announced; the PES on 0x0301 further down must be recognised without PSI,
    // which makes the second teletext stream.
    pmt.streams.push_back({0x06, 0x0300, encoder::TeletextDescriptor(entries)});
    // The broken copy is sent before the good section, so the reader has to count the CRC error
    // and still take the PMT that follows.
    std::vector<std::uint8_t> badPmt = encoder::PmtSection(pmt);
    encoder::BreakCrc(badPmt);

    // Stray bytes that look like sync bytes: the first real packet starts at offset 3, not at 0 or
    // 1.
    mux.WriteBytes(std::vector<std::uint8_t>{0x47, 0x47, 0x00});
    mux.WriteSection(0x0000, encoder::PatSection(1, programs));
    mux.WriteSection(0x1000, badPmt);
    mux.WriteSection(0x1000, encoder::PmtSection(pmt));
    mux.WritePes(0x0300, TeletextPes(0x100, 10, 1000), 27000000);
    // A fault is set before the PES it is meant for, so each InjectFault has to stay ahead of its
    // WritePes.
    mux.InjectFault(0x0300, 1, Fault::continuityJump);
    mux.WritePes(0x0300, TeletextPes(0x101, 6, 2000));
    // Every one of these bytes could pass for the start of a packet, and 77 is no multiple of 188,
    // so the packets after them lie on a shifted grid.
    mux.WriteBytes(std::vector<std::uint8_t>(77, 0x47));
    mux.InjectFault(0x0300, 0, Fault::duplicate);
    mux.WritePes(0x0300, TeletextPes(0x102, 2, 3000));
    mux.WritePes(0x0301, TeletextPes(0x200, 6, 3000));
    mux.WritePcr(0x0300, 27000000 + 90000);
    mux.InjectFault(0x0300, 1, Fault::transportError);
    mux.WritePes(0x0300, TeletextPes(0x103, 10, 4000));
    mux.WritePes(0x0300, TeletextPes(0x104, 6, 5000));
    // The stream ends inside a packet, so leftover bytes at the end are compared as well.
    mux.CutEnd(50);
    return mux.TakeBytes();
}

// A failed ASSERT leaves only this function, so the callers look at HasFailure themselves.
void ExpectSame(const ReadResult& got, const ReadResult& whole) {
    EXPECT_EQ(got.pes, whole.pes);
    EXPECT_EQ(got.stats, whole.stats);
    ASSERT_EQ(got.teletext.size(), whole.teletext.size());
    for (std::size_t i = 0; i < got.teletext.size(); ++i) {
        EXPECT_EQ(got.teletext[i].pid, whole.teletext[i].pid);
        EXPECT_EQ(got.teletext[i].pages, whole.teletext[i].pages);
    }
}

TEST(SplitFeed, EveryPieceSizeAndEveryCutGiveTheSameResult) {
    const std::vector<std::uint8_t> ts = DamagedStream();
    const ReadResult whole = Read(ts);
    // The stream is worth comparing: something of each kind happened.
    ASSERT_EQ(whole.pes.size(), 3U);
    // The announced PID and the one known by its PES alone.
    ASSERT_EQ(whole.teletext.size(), 2U);
    ASSERT_GT(whole.stats.crcErrors, 0U);
    ASSERT_GT(whole.stats.continuityErrors, 0U);
    ASSERT_GT(whole.stats.transportErrors, 0U);
    ASSERT_GT(whole.stats.syncLosses, 0U);

    // Up to 378 bytes, two packets and two bytes more, so pieces fall short of, equal and exceed
    // both one packet and two.
    for (std::size_t piece = 1; piece <= 2 * 188 + 2; ++piece) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece);
        ExpectSame(ReadInPieces(ts, piece), whole);
        // One fault would otherwise be reported again for nearly every size.
        if (testing::Test::HasFailure()) {
            return;
        }
    }
    // Both ends are included: cuts at 0 and at ts.size() leave one of the two parts empty.
    for (std::size_t cut = 0; cut <= ts.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const std::array<std::size_t, 1> cuts = {cut};
        ExpectSame(Read(ts, cuts), whole);
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace ttx::ts
