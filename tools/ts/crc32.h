// The CRC-32 of ISO/IEC 13818-1 annex A, with which PSI sections end.
#pragma once

#include <cstdint>
#include <span>

namespace ttx::ts {

// CRC with polynomial 0x04C11DB7, preset to all ones, most significant bit
// first, no final inversion: 0 over a whole section whose CRC is right.
std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes);

}  // namespace ttx::ts
