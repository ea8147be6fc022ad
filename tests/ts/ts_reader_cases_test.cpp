// The reader on small generated streams, one damage at a time: which PES
// come out whole, which are dropped, and what is counted.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/ts/stream_fixture.h"
#include "tools/encoder/ts_muxer.h"
#include "tools/ts/ts_reader.h"

namespace ttx::ts {
namespace {

using encoder::Fault;
using encoder::TsMuxer;

// Writes three PES on one PID through the encoder's muxer, with one kind of damage per case, and
// compares the reader's PES and counters with what the case lists. Each case is a row of
// StreamCase: its write function fills a new muxer, its delivered function names the PES that
// should survive, and its Counts hold the expected errors. The bytes are read twice, once with
// default settings and once into a store swapped between pieces, and both runs must agree. A
// separate test checks PCR and PTS spans across the 33-bit wrap.
constexpr std::uint16_t pid = 0x0100;

// PES of one, three and two TS packets, and variants of them.
struct Fixture {
    // The sizes follow from 46-byte blocks, four to a 184-byte payload: a header block, a page
    // header and 2 rows make 4 blocks, so A is one packet. B has 12 blocks (three packets) and C
    // has 8 (two). The variants below are built from a and b, so these must stay declared first.
    std::vector<std::uint8_t> a = TeletextPes(0x100, 2, 1000);
    std::vector<std::uint8_t> b = TeletextPes(0x101, 10, 2000);
    std::vector<std::uint8_t> c = TeletextPes(0x102, 6, 3000);
    // PES_packet_length counts what follows the first 6 bytes, so this announces 10 bytes more
    // than the PES has, and it can't complete before the next start.
    std::vector<std::uint8_t> bTooLong = WithLength(b, b.size() - 6 + 10);
    std::vector<std::uint8_t> aUnbounded = WithLength(a, 0);
    std::vector<std::uint8_t> bUnbounded = WithLength(b, 0);

    // Sets PES_packet_length, which is bytes 4 and 5, high byte first: 556 becomes 0x02 0x2C. The
    // PES is taken by value, so the fixture's own copy stays as it was.
    static std::vector<std::uint8_t> WithLength(std::vector<std::uint8_t> pes, std::size_t length) {
        pes[4] = static_cast<std::uint8_t>(length >> 8);
        pes[5] = static_cast<std::uint8_t>(length & 0xFF);
        return pes;
    }
};

// Everything defaults to zero, so a case names just the counters its damage should raise and the
// rest are still checked to be 0.
struct Counts {
    std::uint64_t continuity = 0;
    std::uint64_t transport = 0;
    std::uint64_t invalid = 0;
    std::uint64_t syncLosses = 0;
    std::uint64_t skipped = 0;
    std::uint64_t dropped = 0;
};

// The PES are given as functions of the fixture, so the table can be built before the fixture
// exists.
struct StreamCase {
    const char* name;
    std::function<void(TsMuxer&, const Fixture&)> write;
    std::function<std::vector<std::vector<std::uint8_t>>(const Fixture&)> delivered;
    Counts counts;
};

void WriteAbc(TsMuxer& mux, const Fixture& f) {
    mux.WritePes(pid, f.a);
    mux.WritePes(pid, f.b);
    mux.WritePes(pid, f.c);
}

std::vector<std::vector<std::uint8_t>> Abc(const Fixture& f) { return {f.a, f.b, f.c}; }
std::vector<std::vector<std::uint8_t>> Ac(const Fixture& f) { return {f.a, f.c}; }

// Packet 2 on the PID is the second of the three packets of B.
constexpr unsigned insideB = 2;

TEST(TsReaderCases, DeliversWholePesOrNone) {
    // Several bytes are 0x47, so the reader meets false sync bytes that no run of packets
    // confirms.
    const std::vector<std::uint8_t> garbage = {0x47, 0x00, 0x12, 0x47, 0xFF,
                                               0x47, 0x47, 0x01, 0x02};
    const std::vector<StreamCase> cases = {
        {"clean", WriteAbc, Abc, {}},
        {"garbage before the first packet",
         [&](TsMuxer& mux, const Fixture& f) {
             // No sync loss is expected here, since no lock was held yet when the garbage came.
             mux.WriteBytes(garbage);
             WriteAbc(mux, f);
         },
         Abc,
         {.skipped = garbage.size()}},
        // The garbage starts with 0x47, as a cut packet does.
        {"garbage between packets: lock lost and found again",
         [&](TsMuxer& mux, const Fixture& f) {
             mux.WritePes(pid, f.a);
             mux.WritePes(pid, f.b);
             mux.WriteBytes(garbage);
             mux.WritePes(pid, f.c);
         },
         Abc,
         {.syncLosses = 1, .skipped = garbage.size()}},
        // At the end of the input one packet is enough to lock on.
        {"garbage between packets, then a single packet",
         [&](TsMuxer& mux, const Fixture& f) {
             WriteAbc(mux, f);
             // Leaves out the leading 0x47, so lock is lost on a byte that can't start a packet; 8
             // of the 9 bytes are skipped.
             mux.WriteBytes(std::span(garbage).subspan(1));
             mux.WritePes(pid, f.a);
         },
         [](const Fixture& f) {
             return std::vector<std::vector<std::uint8_t>>{f.a, f.b, f.c, f.a};
         },
         {.syncLosses = 1, .skipped = garbage.size() - 1}},
        {"adaptation fields with PCR, PCR-only packets between PES",
         [](TsMuxer& mux, const Fixture& f) {
             mux.WritePes(pid, f.a, 27000000);
             // A packet with no payload doesn't advance the continuity counter, so these must not
             // look like a gap within the PID.
             mux.WritePcr(pid, 27000000 + 2700);
             mux.WritePes(pid, f.b, 27000000 + 5400);
             mux.WritePcr(0x0101, 1);
             mux.WritePes(pid, f.c);
         },
         Abc,
         {}},
        {"continuity jump inside a PES drops that PES",
         [](TsMuxer& mux, const Fixture& f) {
             // The fault is registered before the packets are written, as it names a packet still
             // to come.
             mux.InjectFault(pid, insideB, Fault::continuityJump);
             WriteAbc(mux, f);
         },
         Ac,
         {.continuity = 1, .dropped = 1}},
        {"a packet sent twice is taken once",
         [](TsMuxer& mux, const Fixture& f) {
             // A repeat with the same continuity counter is legal in a transport stream, so it
             // raises no error and its payload must not be added twice.
             mux.InjectFault(pid, insideB, Fault::duplicate);
             WriteAbc(mux, f);
         },
         Abc,
         {}},
        {"transport error: packet dropped, its PES with it",
         [](TsMuxer& mux, const Fixture& f) {
             // The dropped packet also leaves a gap in the continuity counter, which is why one
             // fault raises both counts.
             mux.InjectFault(pid, insideB, Fault::transportError);
             WriteAbc(mux, f);
         },
         Ac,
         {.continuity = 1, .transport = 1, .dropped = 1}},
        {"final packet cut short: the last PES is dropped",
         [](TsMuxer& mux, const Fixture& f) {
             WriteAbc(mux, f);
             // Takes 100 bytes off the second packet of C. The remaining 88 are skipped, and C
             // lacks its end.
             mux.CutEnd(100);
         },
         [](const Fixture& f) {
             return std::vector<std::vector<std::uint8_t>>{f.a, f.b};
         },
         {.skipped = 88, .dropped = 1}},
        {"PES shorter than its PES_packet_length is dropped at the next start",
         [](TsMuxer& mux, const Fixture& f) {
             mux.WritePes(pid, f.a);
             mux.WritePes(pid, f.bTooLong);
             mux.WritePes(pid, f.c);
         },
         Ac,
         {.dropped = 1}},
        {"PES_packet_length 0: ends at the next start and at the end of input",
         [](TsMuxer& mux, const Fixture& f) {
             // With no length to go by, A ends when B starts and B ends at Finish, so neither
             // counts as dropped.
             mux.WritePes(pid, f.aUnbounded);
             mux.WritePes(pid, f.bUnbounded);
         },
         [](const Fixture& f) {
             return std::vector<std::vector<std::uint8_t>>{f.aUnbounded, f.bUnbounded};
         },
         {}},
        {"reserved adaptation_field_control and an oversized adaptation field",
         [](TsMuxer& mux, const Fixture& f) {
             // Bytes 1 and 2 give PID 0x0100 without a unit start, and a 0 in byte 3 is the
             // reserved adaptation_field_control. The packet is on the tested PID, so it would
             // break the PES there if it were taken.
             std::vector<std::uint8_t> reserved(188, 0xFF);
             reserved[0] = 0x47;
             reserved[1] = 0x01;
             reserved[2] = 0x00;
             reserved[3] = 0x00;
             std::vector<std::uint8_t> oversized = reserved;
             oversized[3] = 0x30;
             // 4 header bytes, the length byte and 183 fill the 188 bytes, leaving nothing for the
             // payload that 0x30 announces.
             oversized[4] = 183;  // a payload follows, so 182 at most
             mux.WritePes(pid, f.a);
             mux.WriteBytes(reserved);
             mux.WriteBytes(oversized);
             mux.WritePes(pid, f.b);
             mux.WritePes(pid, f.c);
         },
         Abc,
         {.invalid = 2}},
    };
    const Fixture fixture;
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new muxer for each case keeps continuity counters and pending faults from carrying
        // over.
        TsMuxer mux;
        c.write(mux, fixture);
        const ReadResult result = Read(mux.Bytes());
        std::vector<std::vector<std::uint8_t>> got;
        for (const Delivered& pes : result.pes) {
            EXPECT_EQ(pes.pid, pid);
            got.push_back(pes.bytes);
        }
        EXPECT_EQ(got, c.delivered(fixture));
        const TsStats& s = result.stats;
        EXPECT_EQ(s.continuityErrors, c.counts.continuity);
        EXPECT_EQ(s.transportErrors, c.counts.transport);
        EXPECT_EQ(s.invalidPackets, c.counts.invalid);
        EXPECT_EQ(s.syncLosses, c.counts.syncLosses);
        EXPECT_EQ(s.skippedBytes, c.counts.skipped);
        EXPECT_EQ(s.pids.contains(pid) ? s.pids.at(pid).pesDropped : 0, c.counts.dropped);
        // Dropped PES are not in pesCount, so it has to equal the number delivered.
        EXPECT_EQ(s.pids.at(pid).pesCount, got.size());
        EXPECT_EQ(s.crcErrors, 0U);
        // Assembled in the caller's store, swapped in the middle of packets
        // and of PES: the same PES and the same counts.
        const ReadResult inStore = ReadIntoStore(mux.Bytes(), pid, 100);
        EXPECT_EQ(inStore.pes, result.pes);
        EXPECT_EQ(inStore.stats, result.stats);
    }
}

TEST(TsReaderCases, ClockValuesAndTheirSpans) {
    const Fixture f;
    TsMuxer mux;
    // PCR base near the 33-bit wrap, PTS across it.
    const std::uint64_t wrap = std::uint64_t{1} << 33;
    // PCR is in 27 MHz units and PTS in 90 kHz units, hence the factor 300 between them.
    mux.WritePes(pid, TeletextPes(0x100, 2, wrap - 900), (wrap - 1000) * 300);
    mux.WritePcr(0x0123, 5);  // another PID's PCR is not mixed in
    mux.WritePes(pid, TeletextPes(0x100, 2, 900), 800 * 300 + 7);
    const TsStats s = Read(mux.Bytes()).stats;
    EXPECT_EQ(s.pcrPid, pid);
    EXPECT_EQ(s.firstPcr, (wrap - 1000) * 300);
    EXPECT_EQ(s.lastPcr, 800 * 300 + 7);
    // The base runs 1000 ticks up to the wrap and 800 beyond it: 1800 * 300 plus the extension of
    // 7 gives 540007.
    EXPECT_EQ(PcrSpan(s), 1800 * 300 + 7);
    EXPECT_EQ(s.firstPts, wrap - 900);
    EXPECT_EQ(s.lastPts, 900U);
    // 900 ticks before the wrap and 900 after it.
    EXPECT_EQ(PtsSpan(s), 1800U);
    // Without any PTS there is no span at all, which is different from a span of 0.
    EXPECT_FALSE(PtsSpan(Read(std::vector<std::uint8_t>{}).stats));
    // The timeline kept for the PID must agree with PtsSpan and take the wrap as a step, not a
    // jump.
    EXPECT_EQ(s.pids.at(pid).pts.ticks, 1800U);
    EXPECT_EQ(s.pids.at(pid).pts.jumps, 0U);
}

}  // namespace
}  // namespace ttx::ts
