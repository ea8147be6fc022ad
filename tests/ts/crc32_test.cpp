// The reader's table-driven CRC-32 against the known check value and against
// the encoder's bit-by-bit one from ISO/IEC 13818-1 annex A.
#include "tools/ts/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tools/encoder/crc32.h"

namespace ttx::ts {
namespace {

TEST(Crc32Mpeg2, MatchesTheCheckValueAndTheBitwiseDefinition) {
    const std::string_view check = "123456789";
    EXPECT_EQ(Crc32Mpeg2({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0x0376E6E7U);
    std::vector<std::uint8_t> bytes;
    std::uint32_t state = 12345;
    for (std::size_t length = 0; length < 300; ++length) {
        EXPECT_EQ(Crc32Mpeg2(bytes), encoder::Crc32Mpeg2(bytes)) << "length " << length;
        state = state * 1103515245U + 12345U;
        bytes.push_back(static_cast<std::uint8_t>(state >> 16));
    }
}

}  // namespace
}  // namespace ttx::ts
