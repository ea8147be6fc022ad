// The packets that enhance a Level 1 page for a Level 1.5 decoder (ETS 300
// 706, 8.3 and 12.3): X/26, whose triplets place G2 characters and letters
// with diacritical marks over the page's own, and X/28/0 format 1 and M/29/0,
// which name the page's default character sets. Each triplet is Hamming
// 24/18 coded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/teletext/screen/character_sets.h"

namespace ttx::tool {

// The 40 data bytes of a packet, as DVB carries them (EN 300 472: each byte
// bit-reversed).
using PacketBytes = std::array<std::uint8_t, 40>;

// One triplet: the 6-bit address, 5-bit mode and 7-bit data of its 18 bits.
struct Triplet {
    std::uint8_t address = 0;
    std::uint8_t mode = 0;
    std::uint8_t data = 0;
};

// The triplet in three bytes as DVB carries them; none when the Hamming
// 24/18 code finds more than one error.
std::optional<Triplet> DecodeTriplet(const std::uint8_t* bytes);

// A character that a Level 1.5 decoder shows over the page's own at a row
// (0 to 24; 0, the header row, only after a row 0 address or before any row
// address) and column (0 to 39).
struct PlacedCharacter {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    MarkedCharacter shown;
};

// The characters that a reception's X/26 packets place, in the order they
// came (each packet's designation code 0 to 15 in its first byte, then 13
// triplets): G2 characters (mode 0x0F) and G0 letters with a diacritical
// mark (0x10 to 0x1F) at the active position that row and column address
// triplets set: G2 characters from the G2 set of the designation, letters
// from the Latin G0 set without national substitution (as the marks of G2
// are Latin ones), the mark composed with WithDiacritic. Packets are taken
// in the order of their designation codes, a later copy of a code replacing
// an earlier one; a termination marker or an object definition ends the
// walk. A later placement at the same cell replaces an earlier one (the
// result holds one entry per cell); a triplet that fails its code is skipped.
std::vector<PlacedCharacter> PlacedCharacters(std::span<const PacketBytes> packets,
                                              CharacterDesignation designation);

// The default G0 and G2 designation that an X/28/0 format 1 or M/29/0 (or
// M/29/4) packet sends, from its first triplet; none for any other packet or
// a triplet that fails its code. packetNumber: 28 or 29.
std::optional<CharacterDesignation> TransmittedDesignation(int packetNumber,
                                                           const PacketBytes& packet);

}  // namespace ttx::tool
