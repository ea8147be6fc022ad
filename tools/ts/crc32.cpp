// ISO/IEC 13818-1 annex A CRC, a byte at a time through a table that is
// derived at compile time from the polynomial.
#include "tools/ts/crc32.h"

#include <array>

namespace ttx::ts {

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    constexpr std::uint32_t polynomial = 0x04C11DB7;
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ polynomial : crc << 1;
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = MakeTable();

}  // namespace

std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc = crc << 8 ^ crcTable[(crc >> 24 ^ byte) & 0xFF];
    }
    return crc;
}

}  // namespace ttx::ts
