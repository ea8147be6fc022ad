// The tables of the character sets of a Level 1.5 decoder (ETS 300 706, 15):
// the Latin national option subsets (table 36), the Latin and Cyrillic G2
// supplementary sets, the Cyrillic G0 sets, and the precomposed Unicode
// letters that a G2 diacritical mark makes with a Latin letter. Data only:
// character_sets.cpp chooses among them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ttx::tool::tables {

// The thirteen positions of the Latin G0 set that a national option
// subset replaces, in the order of each subset's row below.
inline constexpr std::array<std::uint8_t, 13> nationalPositions = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E,
};

// The subsets of table 36; none keeps the Latin G0 set's own characters.
enum class LatinSubset : std::uint8_t {
    none,
    english,
    german,
    swedishFinnishHungarian,
    italian,
    french,
    portugueseSpanish,
    czechSlovak,
    polish,
    turkish,
    serbianCroatianSlovenian,
    romanian,
    estonian,
    lettishLithuanian,
};
inline constexpr std::size_t latinSubsetCount = 14;

using SubsetRow = std::array<char16_t, nationalPositions.size()>;
extern const std::array<SubsetRow, latinSubsetCount> nationalSubsets;

// The G0 sets other than Latin that this decoder draws.
enum class CyrillicOption : std::uint8_t { serbianCroatian, russianBulgarian, ukrainian };

// Cyrillic G0 bytes 0x40 to 0x7F by option (below 0x40 the sets keep the
// Latin characters but for 0x26, cyrillicAmpersand).
extern const std::array<std::array<char16_t, 64>, 3> cyrillicG0;
extern const std::array<char16_t, 3> cyrillicAmpersand;

// G2 bytes 0x20 to 0x7F.
extern const std::array<char16_t, 96> latinG2;
extern const std::array<char16_t, 96> cyrillicG2;

// The combining character of each diacritical mark 1 to 15 of G2's column
// 4 (entry 0 unused).
extern const std::array<char16_t, 16> combiningMarks;

struct Composition {
    std::uint8_t mark = 0;  // 1 to 15
    char16_t letter = 0;
    char16_t composed = 0;
};

// Every Latin letter with a mark that Unicode holds precomposed.
std::span<const Composition> Compositions();

}  // namespace ttx::tool::tables
