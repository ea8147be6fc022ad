// How the reader finds teletext PIDs: from teletext and VBI teletext
// descriptors in PMTs that pass their CRC (EN 300 468, ISO/IEC 13818-1), and
// from the PES themselves when there is no PSI (EN 300 472).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/ts/stream_fixture.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"
#include "tools/ts/ts_reader.h"

namespace ttx::ts {
namespace {

using encoder::PmtFields;
using encoder::TeletextDescriptor;
using encoder::TeletextEntry;
using encoder::TsMuxer;

void WritePat(TsMuxer& mux, std::vector<encoder::PatProgram> programs) {
    mux.WriteSection(0x0000, encoder::PatSection(1, programs));
}

PmtFields Pmt(std::uint16_t program, std::vector<encoder::PmtStream> streams) {
    PmtFields fields;
    fields.programNumber = program;
    fields.streams = std::move(streams);
    return fields;
}

TeletextPage Page(std::string language, std::uint8_t type, std::uint8_t magazineBits,
                  std::uint8_t bcd, std::uint8_t tag = teletextDescriptorTag) {
    return {std::move(language), type, magazineBits, bcd, tag};
}

TEST(TeletextStreams, DescriptorEntriesOfBothKinds) {
    const std::array<TeletextEntry, 3> entries = {{
        {"eng", 1, 1, 0x00},
        {"fra", 2, 8, 0x88},  // magazine 8 goes out as 0
        {"ITA", 5, 3, 0x1F},  // a hex page
    }};
    const std::array<TeletextEntry, 1> vbi = {{{"deu", 2, 1, 0x50}}};
    TsMuxer mux;
    WritePat(mux, {{0, 0x0010}, {7, 0x1000}});
    mux.WriteSection(0x1000, encoder::PmtSection(Pmt(
                                 7, {{0x06, 0x0300, TeletextDescriptor(entries)},
                                     {0x06, 0x0301, TeletextDescriptor(vbi, 0x46)},
                                     {0x06, 0x0302, {0x59, 0x00}},  // DVB subtitles: not teletext
                                     {0x02, 0x0303, {}}})));
    mux.WritePes(0x0300, TeletextPes(0x100, 2, 1000));
    mux.WritePes(0x0300, TeletextPes(0x100, 2, 2000));
    const ReadResult result = Read(mux.Bytes());

    ASSERT_EQ(result.teletext.size(), 2U);
    const TeletextStream& main = result.teletext[0];
    EXPECT_EQ(main.pid, 0x0300);
    EXPECT_TRUE(main.fromPsi);
    EXPECT_FALSE(main.fromPes);
    EXPECT_EQ(main.programs, std::vector<std::uint16_t>{7});
    EXPECT_EQ(main.pages,
              (std::vector<TeletextPage>{Page("eng", 1, 1, 0x00), Page("fra", 2, 0, 0x88),
                                         Page("ITA", 5, 3, 0x1F)}));
    EXPECT_EQ(main.pages[1].Magazine(), 8);
    EXPECT_EQ(main.pages[1].PageNumber(), 888);
    EXPECT_EQ(main.pages[2].PageNumber(), -1);
    EXPECT_EQ(result.teletext[1].pid, 0x0301);
    EXPECT_EQ(result.teletext[1].pages, std::vector<TeletextPage>{Page("deu", 2, 1, 0x50, 0x46)});

    // The announced PID is assembled from its first PES on.
    EXPECT_EQ(result.pes.size(), 2U);
    EXPECT_EQ(result.stats.pids.at(0x0300).pesCount, 2U);
}

TEST(TeletextStreams, PmtSpanningPacketsAndProgramsSharingAPid) {
    std::vector<TeletextEntry> many;
    for (std::uint8_t i = 0; i < 40; ++i) {
        many.push_back({"eng", 2, 1, static_cast<std::uint8_t>(i / 10 << 4 | i % 10)});
    }
    const std::array<TeletextEntry, 1> other = {{{"swe", 1, 1, 0x00}}};
    TsMuxer mux;
    WritePat(mux, {{1, 0x1000}, {2, 0x1001}});
    mux.WriteSection(0x1000,
                     encoder::PmtSection(Pmt(1, {{0x06, 0x0300, TeletextDescriptor(many)}})));
    mux.WriteSection(0x1001,
                     encoder::PmtSection(Pmt(2, {{0x06, 0x0300, TeletextDescriptor(other)}})));
    const ReadResult result = Read(mux.Bytes());

    ASSERT_EQ(result.teletext.size(), 1U);
    EXPECT_EQ(result.teletext[0].programs, (std::vector<std::uint16_t>{1, 2}));
    ASSERT_EQ(result.teletext[0].pages.size(), 41U);
    EXPECT_EQ(result.teletext[0].pages[39].PageNumber(), 139);
    EXPECT_EQ(result.teletext[0].pages[40].language, "swe");
}

TEST(TeletextStreams, SectionsFailingTheirCrcAreCountedAndIgnored) {
    const std::array<TeletextEntry, 1> entries = {{{"eng", 2, 8, 0x88}}};
    std::vector<std::uint8_t> badPmt =
        encoder::PmtSection(Pmt(1, {{0x06, 0x0300, TeletextDescriptor(entries)}}));
    encoder::BreakCrc(badPmt);
    std::vector<std::uint8_t> badPat =
        encoder::PatSection(1, std::vector<encoder::PatProgram>{{1, 0x1000}});
    encoder::BreakCrc(badPat);

    TsMuxer mux;
    mux.WriteSection(0x0000, badPat);
    WritePat(mux, {{1, 0x1000}});
    mux.WriteSection(0x1000, badPmt);
    mux.WritePes(0x0300, TeletextPes(0x888, 2, 1000));
    const ReadResult broken = Read(mux.Bytes());
    EXPECT_EQ(broken.stats.crcErrors, 2U);
    // Only the PES tell of the teletext PID now.
    ASSERT_EQ(broken.teletext.size(), 1U);
    EXPECT_FALSE(broken.teletext[0].fromPsi);
    EXPECT_TRUE(broken.teletext[0].fromPes);
    EXPECT_TRUE(broken.teletext[0].pages.empty());

    const auto goodPmt = encoder::PmtSection(Pmt(1, {{0x06, 0x0300, TeletextDescriptor(entries)}}));
    mux.WriteSection(0x1000, goodPmt);
    const ReadResult repaired = Read(mux.Bytes());
    EXPECT_EQ(repaired.stats.crcErrors, 2U);
    ASSERT_EQ(repaired.teletext.size(), 1U);
    EXPECT_TRUE(repaired.teletext[0].fromPsi);
    EXPECT_EQ(repaired.teletext[0].pages.size(), 1U);

    // A damaged copy after the good section on the same PID is still
    // checked, and the good one repeated passes again.
    mux.WriteSection(0x1000, badPmt);
    mux.WriteSection(0x1000, goodPmt);
    const ReadResult repeated = Read(mux.Bytes());
    EXPECT_EQ(repeated.stats.crcErrors, 3U);
    ASSERT_EQ(repeated.teletext.size(), 1U);
    EXPECT_TRUE(repeated.teletext[0].fromPsi);
}

TEST(TeletextStreams, RepeatedPsiGivesWhatReadingItAnewWould) {
    const std::array<TeletextEntry, 1> english = {{{"eng", 1, 1, 0x00}}};
    const std::array<TeletextEntry, 1> swedish = {{{"swe", 1, 1, 0x00}}};
    const auto first = encoder::PmtSection(Pmt(1, {{0x06, 0x0300, TeletextDescriptor(english)}}));
    const auto second = encoder::PmtSection(Pmt(1, {{0x06, 0x0301, TeletextDescriptor(swedish)}}));

    // The program moves to another PMT PID and back: the first PMT, the same
    // bytes as before, gives the program's map again.
    TsMuxer moving;
    WritePat(moving, {{1, 0x1000}});
    moving.WriteSection(0x1000, first);
    WritePat(moving, {{1, 0x1001}});
    moving.WriteSection(0x1001, second);
    WritePat(moving, {{1, 0x1000}});
    moving.WriteSection(0x1000, first);
    const ReadResult moved = Read(moving.Bytes());
    ASSERT_EQ(moved.teletext.size(), 1U);
    EXPECT_EQ(moved.teletext[0].pid, 0x0300);

    // A PMT read while teletext PIDs were not followed, repeated once they
    // are: its teletext PID is assembled from then on, though its PES do not
    // look like teletext.
    encoder::PesFields audio;
    audio.streamId = 0xC0;
    const std::vector<encoder::DataUnit> units = {encoder::StuffingUnit()};
    TsMuxer mux;
    WritePat(mux, {{1, 0x1000}});
    mux.WriteSection(0x1000, first);
    // Two more packets, for the reader to lock on and read the PMT at once.
    WritePat(mux, {{1, 0x1000}});
    WritePat(mux, {{1, 0x1000}});
    const std::size_t readBefore = mux.Bytes().size();
    WritePat(mux, {{1, 0x1000}});
    mux.WriteSection(0x1000, first);
    mux.WritePes(0x0300, encoder::EncodePes(audio, units));
    const std::span<const std::uint8_t> bytes = mux.Bytes();
    TsReader reader;
    reader.SetAutoTeletext(false);
    reader.Feed(bytes.first(readBefore));
    reader.SetAutoTeletext(true);
    reader.Feed(bytes.subspan(readBefore));
    reader.Finish();
    EXPECT_EQ(reader.Stats().pids.at(0x0300).pesCount, 1U);
}

TEST(TeletextStreams, WithoutPsiOnlyEbuDataIdentifiersCount) {
    const std::vector<encoder::DataUnit> units = {encoder::StuffingUnit()};
    encoder::PesFields subtitling;
    subtitling.dataIdentifier = 0x20;  // DVB subtitling (EN 300 743)
    encoder::PesFields audio;
    audio.streamId = 0xC0;
    encoder::PesFields lastEbu;
    lastEbu.dataIdentifier = 0x1F;

    TsMuxer mux;
    mux.WritePes(0x0044, TeletextPes(0x100, 2, 1000));
    mux.WritePes(0x0045, encoder::EncodePes(subtitling, units));
    mux.WritePes(0x0046, encoder::EncodePes(audio, units));
    mux.WritePes(0x0047, encoder::EncodePes(lastEbu, units));
    const ReadResult result = Read(mux.Bytes());
    ASSERT_EQ(result.teletext.size(), 2U);
    EXPECT_EQ(result.teletext[0].pid, 0x0044);
    EXPECT_EQ(result.teletext[1].pid, 0x0047);
    EXPECT_TRUE(result.teletext[0].fromPes);
    EXPECT_EQ(result.pes.size(), 2U);

    // A PID selected by hand is assembled whatever it carries.
    TsReader reader;
    reader.SelectPid(0x0046);
    reader.SetAutoTeletext(false);
    reader.Feed(mux.Bytes());
    reader.Finish();
    EXPECT_TRUE(reader.TeletextStreams().empty());
    EXPECT_EQ(reader.Stats().pids.at(0x0046).pesCount, 1U);
    EXPECT_EQ(reader.Stats().pids.at(0x0044).pesCount, 0U);
}

}  // namespace
}  // namespace ttx::ts
