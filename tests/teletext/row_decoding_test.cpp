// Every form of row decoding against the decoder's byte tables: every byte
// value in every column, for a row alone and for the rows of a walk over a
// packet's data units. Each row has a buffer of its own size, so that the
// sanitizers see any byte read or written beyond it.
#include "teletext/row_decoding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "teletext/hamming_tables.h"
#include "teletext/packet_decoder.h"
#include "teletext/page_record.h"
#include "teletext/pes_layout.h"
#include "teletext/unit_decoding.h"

namespace ttx {
namespace {

// Row r holds byte (r + 7 c) & 0xFF in column c: over the 256 rows, every
// column sees every byte.
void ExpectEveryByteInEveryColumn(const RowDecoding& decoding) {
    for (unsigned first = 0; first < 256; ++first) {
        std::vector<std::uint8_t> bytes(rowColumns);
        for (int column = 0; column < rowColumns; ++column) {
            bytes[static_cast<std::size_t>(column)] =
                static_cast<std::uint8_t>(first + 7u * static_cast<unsigned>(column));
        }
        std::vector<std::uint8_t> characters(rowColumns);
        std::vector<std::uint8_t> values(rowColumns);
        decoding.characters(bytes.data(), characters.data());
        decoding.hammingValues(bytes.data(), values.data());
        for (std::size_t column = 0; column < bytes.size(); ++column) {
            SCOPED_TRACE(testing::Message()
                         << "byte " << int{bytes[column]} << " in column " << column);
            EXPECT_EQ(characters[column], bitReverseTable[bytes[column]] & 0x7F);
            EXPECT_EQ(values[column], HammingOfCarried(bytes[column]));
        }
    }
}

// A data unit of the given packet address whose 40 bytes are (first + 7 c).
std::vector<std::uint8_t> Unit(int magazine, int packetNumber, unsigned first) {
    std::vector<std::uint8_t> unit(pes::dataUnitSize, 0);
    unit[0] = pes::teletextUnit;
    unit[1] = pes::teletextUnitLength;
    const auto carried = [](unsigned value) {
        unsigned byte = 0;
        while (HammingOfCarried(static_cast<std::uint8_t>(byte)) != value) ++byte;
        return static_cast<std::uint8_t>(byte);
    };
    unit[pes::addressOffset] = carried(static_cast<unsigned>(magazine | (packetNumber & 1) << 3));
    unit[pes::addressOffset + 1] = carried(static_cast<unsigned>(packetNumber >> 1));
    for (int column = 0; column < rowColumns; ++column) {
        unit[static_cast<std::size_t>(pes::dataOffset + column)] =
            static_cast<std::uint8_t>(first + 7u * static_cast<unsigned>(column));
    }
    return unit;
}

// Opens a page for every other header, and keeps the order of the headers.
class AlternateHeaders final : public PageHeaders {
  public:
    bool HeaderArrived(const std::uint8_t* unit, int magazine) override {
        arrived.push_back({unit, magazine});
        return arrived.size() % 2 == 1;
    }
    std::vector<std::pair<const std::uint8_t*, int>> arrived;
};

// A record of units for each starting byte: a header, a stuffing unit, a
// character row, packet 30 and an extension row, in changing magazines. The
// rows hold what the tables give, in every column for every byte.
void ExpectUnitsFiledByAddress(const RowDecoding& decoding) {
    for (unsigned first = 0; first < 256; ++first) {
        SCOPED_TRACE(first);
        const int magazine = static_cast<int>(first % magazineCount);
        const int characterRow = 1 + static_cast<int>(first % 25);
        const int extensionRow = firstExtensionRow + static_cast<int>(first % 4);
        std::vector<std::uint8_t> stuffing(pes::dataUnitSize, 0xFF);
        std::vector<std::uint8_t> record;
        for (const auto& unit :
             {Unit(magazine, 0, first), stuffing, Unit(magazine, characterRow, first),
              Unit(magazine, 30, first), Unit(7 - magazine, extensionRow, first)}) {
            record.insert(record.end(), unit.begin(), unit.end());
        }
        std::vector<MagazineBuffer> magazines(magazineCount);
        MagazineBuffer& filed = magazines[static_cast<std::size_t>(magazine)];
        const MagazineBuffer& extension = magazines[static_cast<std::size_t>(7 - magazine)];
        AlternateHeaders headers;
        // Two walks: the header opens a page in the first, whose row 0 is
        // then forgotten, and none in the second, which files no row 0.
        for (int walk = 0; walk < 2; ++walk) {
            decoding.units(record.data(), 5 * pes::dataUnitSize, magazines.data(), headers);
            ASSERT_EQ(headers.arrived.size(), static_cast<std::size_t>(walk + 1));
            EXPECT_EQ(headers.arrived.back().first, record.data() + pes::dataOffset);
            EXPECT_EQ(headers.arrived.back().second, magazine);
            EXPECT_EQ(filed.rowPresent[0], walk == 0 ? 1 : 0);
            filed.rowPresent[0] = 0;
        }
        for (int column = 0; column < rowColumns; ++column) {
            const auto byte = static_cast<std::uint8_t>(first + 7u * static_cast<unsigned>(column));
            EXPECT_EQ(filed.record.rows[0][column], bitReverseTable[byte] & 0x7F);
            EXPECT_EQ(filed.record.rows[characterRow][column], bitReverseTable[byte] & 0x7F);
            EXPECT_EQ(extension.record.rows[extensionRow][column], HammingOfCarried(byte));
        }
        int present = 0;
        for (const MagazineBuffer& buffer : magazines) {
            for (std::uint8_t row : buffer.rowPresent) present += row;
        }
        EXPECT_EQ(present, 2);
        EXPECT_EQ(filed.rowPresent[characterRow], 1);
        EXPECT_EQ(extension.rowPresent[extensionRow], 1);
    }
}

TEST(RowDecodingTest, PlainFormFollowsTheTables) {
    ExpectEveryByteInEveryColumn(PlainRowDecoding());
    ExpectUnitsFiledByAddress(PlainRowDecoding());
}

TEST(RowDecodingTest, ShufflingFormFollowsTheTables) {
    const RowDecoding* shuffled = ShuffledRowDecoding();
    if (shuffled == nullptr) GTEST_SKIP() << "this processor has no SSSE3 shuffles";
    ExpectEveryByteInEveryColumn(*shuffled);
    ExpectUnitsFiledByAddress(*shuffled);
    if (WideRowDecoding() == nullptr) {
        EXPECT_EQ(&FastestRowDecoding(), shuffled);
    }
}

TEST(RowDecodingTest, WideShufflingFormFollowsTheTables) {
    const RowDecoding* wide = WideRowDecoding();
    if (wide == nullptr) GTEST_SKIP() << "this processor has no AVX2 shuffles";
    ExpectEveryByteInEveryColumn(*wide);
    ExpectUnitsFiledByAddress(*wide);
    EXPECT_EQ(&FastestRowDecoding(), wide);
}

}  // namespace
}  // namespace ttx
