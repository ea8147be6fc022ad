// The one walk of a PES's data units: which packets are taken and with what
// PTS, which units reach a sink and by which hook, every address as its
// definition reads it, and a sink of headers alone meeting the same headers.
#include "teletext/unit_walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/encoder/data_unit.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx {
namespace {

using encoder::DataUnit;
using Record = std::vector<std::uint8_t>;

// What a sink was handed, one line a call: "pts 7", "header 1/0 at 51".
class Recorder : public UnitSink {
  public:
    explicit Recorder(const Record& walked) : record(walked) {}

    void PacketPts(std::int64_t pts) { calls.push_back("pts " + std::to_string(pts)); }
    void Header(PacketAddress address, const std::uint8_t* bytes) {
        Note("header", address, bytes);
    }
    void CharacterRow(PacketAddress address, const std::uint8_t* bytes) {
        Note("characters", address, bytes);
    }
    void ExtensionRow(PacketAddress address, const std::uint8_t* bytes) {
        Note("extension", address, bytes);
    }

    std::vector<std::string> calls;

  private:
    void Note(const char* hook, PacketAddress address, const std::uint8_t* bytes) {
        calls.push_back(std::string(hook) + " " + std::to_string(address.magazine) + "/" +
                        std::to_string(address.packetNumber) + " at " +
                        std::to_string(bytes - record.data()));
    }

    const Record& record;
};

class HeaderRecorder : public HeaderSink {
  public:
    explicit HeaderRecorder(const Record& walked) : recorder(walked) {}
    void Header(PacketAddress address, const std::uint8_t* bytes) {
        recorder.Header(address, bytes);
    }
    Recorder recorder;
};

Record Pes(const std::vector<DataUnit>& units, std::optional<std::uint64_t> pts) {
    return encoder::EncodePes({.pts = pts}, units);
}

DataUnit Row(int magazine, int packetNumber, std::uint8_t id = encoder::nonSubtitleData) {
    const std::uint8_t data[] = {0x15};
    return encoder::EncodeDataUnit(encoder::RawPacket(magazine, packetNumber, data),
                                   {.dataUnitId = id});
}

// The offset of the first data unit in a PES of the encoder's header.
constexpr std::int32_t firstUnit = pes::DataUnitsOffset(encoder::teletextHeaderLength);

TEST(ReadPesUnitsTest, TakesOnlyWhatItsFieldsAllowAndReadsNothingPastTheEnd) {
    const Record twoUnits = Pes({Row(1, 1), Row(1, 2)}, 1234);
    struct Case {
        const char* name;
        Record record;
        bool readsPts;
        bool taken;
        std::int64_t pts;
        std::int32_t bytes;
    };
    Record otherStream = twoUnits;
    otherStream[pes::streamIdOffset] = 0xBE;
    Record longHeader = twoUnits;
    longHeader[pes::headerLengthOffset] = 0xFF;
    Record partUnit = twoUnits;
    partUnit.resize(twoUnits.size() - 20);
    const Case cases[] = {
        {"whole", twoUnits, true, true, 1234, 2 * pes::dataUnitSize},
        {"PTS not asked for", twoUnits, false, true, -1, 2 * pes::dataUnitSize},
        {"no PTS", Pes({Row(1, 1)}, std::nullopt), true, true, -1, pes::dataUnitSize},
        {"a part of a unit at the end", partUnit, true, true, 1234, 2 * pes::dataUnitSize - 20},
        {"no whole unit", Record(twoUnits.begin(), twoUnits.begin() + firstUnit + 45), true, true,
         1234, 0},
        {"header length past the end", longHeader, true, true, 1234, 0},
        {"another stream", otherStream, true, false, -1, 0},
        {"up to the header length", Record(twoUnits.begin(), twoUnits.begin() + 9), false, true, -1,
         0},
        {"short of the header length", Record(twoUnits.begin(), twoUnits.begin() + 8), false, false,
         -1, 0},
        // A PTS flagged is read only when its five bytes are there.
        {"PTS past the end", Record(twoUnits.begin(), twoUnits.begin() + 13), true, false, -1, 0},
        {"PTS up to the end", Record(twoUnits.begin(), twoUnits.begin() + 14), true, true, 1234, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read =
            ReadPesUnits(c.record.data(), static_cast<std::int32_t>(c.record.size()), c.readsPts);
        ASSERT_EQ(read.has_value(), c.taken);
        if (!read) continue;
        EXPECT_EQ(read->pts, c.pts);
        EXPECT_EQ(read->bytes, c.bytes);
        if (c.bytes > 0) {
            EXPECT_EQ(read->first, c.record.data() + firstUnit);
        }
    }
}

TEST(UnitWalkTest, HandsEachPacketToItsHookInTheOrderOfTheUnits) {
    DataUnit longer = Row(5, 3);
    longer[1] = encoder::teletextUnitLength + 1;
    // A bit error in the first address byte, which the Hamming code corrects.
    DataUnit corrected = Row(6, 4);
    corrected[pes::addressOffset] ^= 0x10;
    const Record record =
        Pes({Row(1, 0), Row(1, 1), encoder::StuffingUnit(), Row(2, 25, encoder::subtitleData),
             Row(3, 26), Row(8, 29), Row(8, 30), Row(8, 31), longer, corrected, Row(7, 0)},
            77);
    // Each unit's data bytes start 6 bytes into it.
    const auto at = [](int unit) {
        return " at " + std::to_string(firstUnit + unit * pes::dataUnitSize + pes::dataOffset);
    };
    const std::vector<std::string> expected = {
        "pts 77",
        "header 1/0" + at(0),
        "characters 1/1" + at(1),
        "characters 2/25" + at(3),
        "extension 3/26" + at(4),
        "extension 0/29" + at(5),
        "characters 6/4" + at(9),
        "header 7/0" + at(10),
    };
    Recorder all(record);
    WalkPes(record, true, all);
    EXPECT_EQ(all.calls, expected);

    HeaderRecorder headers(record);
    WalkPes(record, false, headers);
    EXPECT_EQ(headers.recorder.calls,
              (std::vector<std::string>{"header 1/0" + at(0), "header 7/0" + at(10)}));
}

// Every pair of address bytes, in a unit of either teletext id and in one of
// another id: the walk reads the magazine and packet number as ETS 300 706
// defines them, and a sink of headers alone, which turns rows away before it
// looks at the id, meets the headers that the whole walk meets.
TEST(UnitWalkTest, ReadsEveryAddressByItsDefinition) {
    for (const std::uint8_t id : {pes::teletextUnit, pes::subtitleUnit, std::uint8_t{0x2C}}) {
        Record record(pes::dataUnitSize, 0);
        record[0] = id;
        record[1] = pes::teletextUnitLength;
        int headerCount = 0;
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned b = 0; b < 256; ++b) {
                record[pes::addressOffset] = static_cast<std::uint8_t>(a);
                record[pes::addressOffset + 1] = static_cast<std::uint8_t>(b);
                Recorder all(record);
                HeaderRecorder headers(record);
                WalkUnits(record.data(), pes::dataUnitSize, all);
                WalkUnits(record.data(), pes::dataUnitSize, headers);

                const unsigned first = HammingOfCarried(static_cast<std::uint8_t>(a));
                const unsigned second = HammingOfCarried(static_cast<std::uint8_t>(b));
                const unsigned magazine = first & 7;
                const unsigned packet = first >> 3 | second << 1;
                const char* hook = packet == 0                  ? "header"
                                   : packet < firstExtensionRow ? "characters"
                                                                : "extension";
                std::vector<std::string> expected;
                if (id != 0x2C && packet < pageRows) {
                    expected.push_back(std::string(hook) + " " + std::to_string(magazine) + "/" +
                                       std::to_string(packet) + " at 6");
                }
                ASSERT_EQ(all.calls, expected) << a << " " << b;
                ASSERT_EQ(headers.recorder.calls.size(), packet == 0 ? expected.size() : 0u);
                headerCount += static_cast<int>(headers.recorder.calls.size());
            }
        }
        // A value is read from its codeword and the 8 bytes a bit away from
        // it; the first byte's values 0 to 7 with a second byte of 0 make a
        // header.
        EXPECT_EQ(headerCount, id == 0x2C ? 0 : 8 * 9 * 9);
    }
}

}  // namespace
}  // namespace ttx
