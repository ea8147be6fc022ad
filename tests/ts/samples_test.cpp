// The reader on the shared broadcast recordings: the teletext PIDs and
// descriptor entries that each is known to carry, and the damage that each
// is known to have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/ts/ts_reader.h"

namespace ttx::ts {
namespace {

// What one teletext PID must show. The pages are compared in order and in full, so an empty list
// means that no descriptor entry may be reported.
struct ExpectedStream {
    std::uint16_t pid;
    bool fromPsi;
    std::vector<TeletextPage> pages;
    bool hasPes;
};

// The flags say only whether a counter is above zero, not how far. One left out is false and
// demands a count of zero, so each new recording is also checked for damage nobody listed.
struct SampleCase {
    const char* file;
    std::vector<ExpectedStream> streams;
    bool crcErrors = false;
    bool continuityErrors = false;
    bool cutAtEnd = false;
};

// The page is given as the descriptor carries it: magazine 8 is written 0, and tens and units are
// BCD. Entry("fra", 2, 0, 0x89) is thus page 889, and Entry("ita", 2, 7, 0x77) page 777.
TeletextPage Entry(const char* language, std::uint8_t type, std::uint8_t magazineBits,
                   std::uint8_t bcd) {
    return {language, type, magazineBits, bcd, teletextDescriptorTag};
}

// Three of the four PIDs in the rai recording announce this same list; 0x242 has its own entry,
// with the language in capitals.
const std::vector<TeletextPage> raiPages = {Entry("ita", 1, 1, 0x00), Entry("ita", 2, 7, 0x77),
                                            Entry("eng", 2, 7, 0x78)};

TEST(Samples, TeletextPidsAndDescriptorEntries) {
    const std::filesystem::path dir = TELETEXT_SAMPLES_DIR;
    // Without the folder the test is skipped, but a single file missing from an existing folder
    // fails it at ReadTsFile.
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "sample recordings not found in " << dir.string();
    }
    const std::vector<SampleCase> cases = {
        {"tsduck012-arte-fra.ts",
         {{0x42C, true, {Entry("fra", 5, 0, 0x88), Entry("fra", 2, 0, 0x89)}, true}}},
        {"tsduck108-rai-ita-4pid.ts",
         {{0x240, true, raiPages, true},
          {0x241, true, raiPages, true},
          {0x242, true, {Entry("ITA", 1, 1, 0x00)}, true},
          {0x257, true, raiPages, true}}},
        {.file = "tsduck143-corrupt-swe-nld.ts",
         .streams = {{0x3E, false, {}, true}},
         .crcErrors = true,
         .continuityErrors = true},
        {"tsduck202-eng801-filler.ts", {{0x90C, true, {Entry("eng", 2, 0, 0x01)}, true}}},
        {"se-ard-deu-dan.ts", {{0x13F0, false, {}, true}}},
        {"cinegy-801-eng.ts", {{0x163, false, {}, true}}},
        {.file = "cinegy-801-eng-glitch.ts",
         .streams = {{0x163, false, {}, true}},
         .continuityErrors = true},
        {"tsduck018-ita-psi-only.ts",
         {{0x653,
           true,
           {Entry("ita", 1, 1, 0x00), Entry("ita", 2, 7, 0x76), Entry("ita", 2, 7, 0x77)},
           false}}},
        {"dvbt-cze-psi-only.ts", {{0x321, true, {Entry("cze", 1, 1, 0x00)}, false}}},
        {"tsduck044-one-pes.ts", {{0x44E, false, {}, true}}},
        {.file = "cinegy-cut-rus888-fragment.ts",
         .streams = {{0x263, true, {Entry("rus", 2, 0, 0x88)}, true}},
         .cutAtEnd = true},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        TsReader reader;
        ASSERT_TRUE(ReadTsFile((dir / c.file).string(), reader));
        const std::vector<TeletextStream> streams = reader.TeletextStreams();
        const TsStats stats = reader.Stats();
        // The sizes must agree before the loop indexes c.streams by the same i. The order counts
        // too: list a recording's streams in the order the reader returns them.
        ASSERT_EQ(streams.size(), c.streams.size());
        for (std::size_t i = 0; i < streams.size(); ++i) {
            const ExpectedStream& expected = c.streams[i];
            // The PID appears in decimal in a failure message: 0x240 reads 576.
            SCOPED_TRACE(expected.pid);
            EXPECT_EQ(streams[i].pid, expected.pid);
            EXPECT_EQ(streams[i].fromPsi, expected.fromPsi);
            // A stream absent from the PSI can only have been found by its PES. For an announced
            // one fromPes is left open, since it may have no PES at all.
            if (!expected.fromPsi) {
                EXPECT_TRUE(streams[i].fromPes);
            }
            EXPECT_EQ(streams[i].pages, expected.pages);
            // A PID that is announced but sends nothing need not have an entry in the map, and
            // at() would throw for it; no entry counts as no PES.
            const std::uint64_t pesCount =
                stats.pids.contains(expected.pid) ? stats.pids.at(expected.pid).pesCount : 0;
            EXPECT_EQ(pesCount > 0, expected.hasPes);
        }
        EXPECT_EQ(stats.crcErrors > 0, c.crcErrors);
        EXPECT_EQ(stats.continuityErrors > 0, c.continuityErrors);
        // The bytes of a cut last packet count as skipped, yet must not count as a loss of sync,
        // which is expected in no recording.
        EXPECT_EQ(stats.skippedBytes > 0, c.cutAtEnd);
        EXPECT_EQ(stats.syncLosses, 0U);
    }
}

// Each block reads into a fresh reader, so that the counts of one recording do not add to those of
// the next.
TEST(Samples, DamageThatTheRecordingsAreKnownFor) {
    const std::filesystem::path dir = TELETEXT_SAMPLES_DIR;
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "sample recordings not found in " << dir.string();
    }
    {
        SCOPED_TRACE("every PMT fails its CRC; some packets carry transport errors");
        TsReader reader;
        ASSERT_TRUE(ReadTsFile((dir / "tsduck143-corrupt-swe-nld.ts").string(), reader));
        // The program is still listed although none of its PMTs was accepted; only its map stays
        // empty. The size is asserted first because begin() is dereferenced next.
        ASSERT_EQ(reader.Programs().size(), 1U);
        EXPECT_FALSE(reader.Programs().begin()->second.map.has_value());
        EXPECT_GT(reader.Stats().transportErrors, 0U);
    }
    {
        SCOPED_TRACE("the last PES of 0x241 is truncated");
        TsReader reader;
        ASSERT_TRUE(ReadTsFile((dir / "tsduck108-rai-ita-4pid.ts").string(), reader));
        const TsStats stats = reader.Stats();
        // Drops are counted for each PID, so the truncated PES on 0x241 must leave the count of
        // 0x240 at zero.
        EXPECT_EQ(stats.pids.at(0x241).pesDropped, 1U);
        EXPECT_EQ(stats.pids.at(0x240).pesDropped, 0U);
        EXPECT_TRUE(PcrSpan(stats).has_value());
    }
    {
        SCOPED_TRACE("36.6 seconds of teletext");
        TsReader reader;
        ASSERT_TRUE(ReadTsFile((dir / "tsduck012-arte-fra.ts").string(), reader));
        const std::optional<std::uint64_t> span = PtsSpan(reader.Stats());
        ASSERT_TRUE(span.has_value());
        // PTS ticks run at 90 kHz: 36.6 s is 3294000 ticks, and the tolerance of 0.1 s is 9000.
        EXPECT_NEAR(static_cast<double>(*span) / 90000, 36.6, 0.1);
    }
    TsReader missing;
    // A file that cannot be opened is reported by the return value.
    EXPECT_FALSE(ReadTsFile((dir / "no-such-file.ts").string(), missing));
}

}  // namespace
}  // namespace ttx::ts
