// The spacing attributes of Level 1 teletext (ETS 300 706, 12.2, table 26):
// the codes below 0x20 that a display row carries. The rendered page keeps
// most of them as cells of their own (see page_rendering.h).
#pragma once

#include <cstdint>

namespace ttx::attribute {

// 0x00 to 0x07: alphanumeric colour n, which sets text mode.
inline constexpr std::uint8_t alphanumericWhite = 0x07;
inline constexpr std::uint8_t flash = 0x08;
inline constexpr std::uint8_t steady = 0x09;
inline constexpr std::uint8_t endBox = 0x0A;
inline constexpr std::uint8_t startBox = 0x0B;
inline constexpr std::uint8_t normalSize = 0x0C;
inline constexpr std::uint8_t doubleHeight = 0x0D;
inline constexpr std::uint8_t doubleSize = 0x0F;
// 0x10 to 0x17: mosaic colour n, which sets mosaic mode.
inline constexpr std::uint8_t mosaicBlack = 0x10;
inline constexpr std::uint8_t mosaicWhite = 0x17;
inline constexpr std::uint8_t concealDisplay = 0x18;
inline constexpr std::uint8_t contiguousMosaic = 0x19;
inline constexpr std::uint8_t separatedMosaic = 0x1A;
inline constexpr std::uint8_t blackBackground = 0x1C;
inline constexpr std::uint8_t newBackground = 0x1D;
inline constexpr std::uint8_t holdMosaics = 0x1E;
inline constexpr std::uint8_t releaseMosaics = 0x1F;
// The first byte that is a character rather than an attribute.
inline constexpr std::uint8_t firstCharacter = 0x20;

}  // namespace ttx::attribute
