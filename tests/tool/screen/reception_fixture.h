// Packets for the screen tests that the encoder's page builder does not make:
// the triplets of X/26, X/28 and M/29 (ETS 300 706 8.3, Hamming 24/18), and a
// stream of packets cut into PES.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/encoder/byte_coding.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::tool::test {

using Packets = std::vector<encoder::TeletextPacket>;
using PesList = std::vector<std::vector<std::uint8_t>>;

// A triplet's 18 data bits: address D1-D6, mode D7-D11, data D12-D18.
constexpr std::uint32_t TripletBits(unsigned address, unsigned mode, unsigned data) {
    return (address & 0x3F) | (mode & 0x1F) << 6 | (data & 0x7F) << 11;
}

// The three bytes, in ETS 300 706 bit order, of the Hamming 24/18 codeword of
// 18 data bits: protection bits at positions 1, 2, 4, 8 and 16 (from 1), each
// of odd parity over the positions with its bit set, and at 24 one of odd
// parity over the whole codeword.
inline std::array<std::uint8_t, 3> Hamming2418(std::uint32_t data) {
    std::uint32_t word = 0;  // bit n - 1: position n
    int next = 0;
    for (int position = 1; position <= 23; ++position) {
        if ((position & (position - 1)) == 0) continue;
        word |= (data >> next++ & 1U) << (position - 1);
    }
    for (int check = 1; check <= 16; check <<= 1) {
        unsigned ones = 0;
        for (int position = 1; position <= 23; ++position) {
            if ((position & check) != 0) ones += word >> (position - 1) & 1U;
        }
        if (ones % 2 == 0) word |= 1U << (check - 1);
    }
    unsigned ones = 0;
    for (int position = 1; position <= 23; ++position) ones += word >> (position - 1) & 1U;
    if (ones % 2 == 0) word |= 1U << 23;
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16)};
}

// Packet X/26 to X/29 with its designation code and up to 13 triplets.
inline encoder::TeletextPacket TripletPacket(int magazine, int packetNumber,
                                             std::uint8_t designationCode,
                                             std::initializer_list<std::uint32_t> triplets) {
    std::array<std::uint8_t, 40> data{};
    data[0] = encoder::Hamming84(designationCode);
    std::size_t at = 1;
    for (const std::uint32_t triplet : triplets) {
        const auto bytes = Hamming2418(triplet);
        for (const std::uint8_t byte : bytes) data[at++] = byte;
    }
    // The unused triplets say nothing: a termination marker fills them.
    while (at + 3 <= data.size()) {
        const auto bytes = Hamming2418(TripletBits(63, 0x1F, 0));
        for (const std::uint8_t byte : bytes) data[at++] = byte;
    }
    return encoder::RawPacket(magazine, packetNumber, data);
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
