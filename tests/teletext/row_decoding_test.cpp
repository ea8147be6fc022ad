// Both forms of row decoding against the decoder's byte tables: every byte
// value in every column. Each row has a buffer of its own size, so that the
// sanitizers see any byte read or written beyond it.
#include "teletext/row_decoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "teletext/hamming_tables.h"
#include "teletext/page_record.h"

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

TEST(RowDecodingTest, PlainFormFollowsTheTables) {
    ExpectEveryByteInEveryColumn(PlainRowDecoding());
}

TEST(RowDecodingTest, ShufflingFormFollowsTheTables) {
    const RowDecoding* shuffled = ShuffledRowDecoding();
    if (shuffled == nullptr) GTEST_SKIP() << "this processor has no SSSE3 shuffles";
    ExpectEveryByteInEveryColumn(*shuffled);
    EXPECT_EQ(&FastestRowDecoding(), shuffled);
}

}  // namespace
}  // namespace ttx
