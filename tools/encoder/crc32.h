// The CRC-32 of ISO/IEC 13818-1 annex A that closes every PSI section.
#pragma once

#include <cstdint>
#include <span>

namespace ttx::encoder {

// CRC with polynomial 0x04C11DB7, register preset to all ones, bits taken
// most significant first, no final inversion. "123456789" gives 0x0376E6E7;
// a whole section, CRC included, gives 0.
std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes);

}  // namespace ttx::encoder
