// The packets of the screen tests: X/26, X/28 and M/29 with their triplets
// (ETS 300 706 12.3), and a stream of packets cut into PES.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/encoder/page_builder.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::tool::test {

using Packets = std::vector<encoder::TeletextPacket>;
using PesList = std::vector<std::vector<std::uint8_t>>;

// A triplet's 18 data bits: address D1-D6, mode D7-D11, data D12-D18.
inline std::uint32_t TripletBits(unsigned address, unsigned mode, unsigned data) {
    return encoder::TripletValue(static_cast<std::uint8_t>(address),
                                 static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(data));
}

// Packet X/26 to X/29 with its designation code and up to 13 triplets.
inline encoder::TeletextPacket TripletPacket(int magazine, int packetNumber,
                                             std::uint8_t designationCode,
                                             std::initializer_list<std::uint32_t> triplets) {
    const std::vector<std::uint32_t> given(triplets);
    return encoder::EnhancementPacket(magazine, packetNumber, designationCode, given);
}

// The first triplet of X/28/0 format 1 and M/29/0: a Level 1 page (function
// and coding 0) and the default G0 and G2 designation in data bits 8 to 14.
constexpr std::uint32_t SetsTriplet(std::uint8_t designation) {
    return static_cast<std::uint32_t>(designation & 0x7F) << 7;
}

// The packets in PES of the encoder's size, all at one PTS.
inline PesList InPes(const Packets& packets) {
    return encoder::PacketsToPes(packets, {.pts = 90000});
}

// Appends a page's packets.
inline void Append(Packets& to, const encoder::PageBuilder& page) {
    const Packets packets = page.Packets();
    to.insert(to.end(), packets.begin(), packets.end());
}

}  // namespace ttx::tool::test
