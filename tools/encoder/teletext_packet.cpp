// Teletext packets of ETS 300 706 clauses 7 and 9.3, in ETS 300 706 bit order.
#include "tools/encoder/teletext_packet.h"

#include <algorithm>
#include <cstddef>

#include "tools/encoder/byte_coding.h"

namespace ttx::encoder {

namespace {

// An address of 2 bytes and 40 data bytes fill the 42-byte packet. In a page header the 8 coded
// bytes come out of those 40, which leaves 32 for display text.
constexpr std::size_t addressSize = 2;
constexpr std::size_t headerCodes = 8;
constexpr std::size_t dataSize = 40;

std::uint8_t Nibble(unsigned value) { return static_cast<std::uint8_t>(value & 0x0F); }

// The flag as a bit within a nibble, 0 being the lowest, so that several flags and digits can be
// ORed into one code.
std::uint8_t Flag(bool set, unsigned bit) {
    return static_cast<std::uint8_t>(set ? 1U << bit : 0U);
}

// The packet starts zeroed, and RawPacket relies on that for its padding. The other builders
// overwrite all 40 data bytes.
TeletextPacket AddressedPacket(int magazine, int packetNumber) {
    TeletextPacket packet{};
    const std::array<std::uint8_t, 2> address = PacketAddress(magazine, packetNumber);
    std::copy(address.begin(), address.end(), packet.begin());
    return packet;
}

// Writes `chars` with odd parity from `first`, then spaces up to `count`.
void PutText(TeletextPacket& packet, std::size_t first, std::size_t count, std::string_view chars) {
    // Characters beyond `count` are dropped, so long text cannot run past its field.
    for (std::size_t i = 0; i < count; ++i) {
        const char ch = i < chars.size() ? chars[i] : ' ';
        packet[first + i] = OddParity(static_cast<std::uint8_t>(ch));
    }
}

}  // namespace

std::array<std::uint8_t, 2> PacketAddress(int magazine, int packetNumber) {
    // ETS 300 706 7.1.2: magazine bits M1-M3 and packet bit R1 in the first
    // byte, packet bits R2-R5 in the second; magazine 8 has bits 000.
    const unsigned m = static_cast<unsigned>(magazine) & 7U;
    // Both numbers wrap instead of being rejected: packet 32 would be addressed as packet 0, a
    // page header.
    const unsigned y = static_cast<unsigned>(packetNumber) & 31U;
    // Magazine 8, packet 27 (binary 11011): the first nibble is 0 | 1 << 3 = 8, the second 27 >> 1
    // = 13.
    return {Hamming84(Nibble(m | (y & 1U) << 3)), Hamming84(Nibble(y >> 1))};
}

TeletextPacket HeaderPacket(const PageHeader& header) {
    TeletextPacket packet = AddressedPacket(header.magazine, 0);
    const ControlBits& c = header.control;
    // S2 is cut to 3 bits and S4 to 2, so an oversized digit cannot spill into the control bits
    // beside it. 0x3F7F gives the nibbles F, 7, F, 3.
    const unsigned s = header.subcode;
    // The three bits go out in reverse, C12 in bit 1 and C14 in bit 3: option 1 gives 8, option 4
    // gives 2, each before C11 is added in bit 0.
    const unsigned national = c.nationalOption;
    // ETS 300 706 9.3.1: page units, page tens, then the subcode nibbles with
    // the control bits in their spare bits.
    const std::array<std::uint8_t, headerCodes> codes = {
        Nibble(header.pageUnits),
        Nibble(header.pageTens),
        Nibble(s),
        Nibble((s >> 4 & 7U) | Flag(c.erasePage, 3)),
        Nibble(s >> 8),
        Nibble((s >> 12 & 3U) | Flag(c.newsflash, 2) | Flag(c.subtitle, 3)),
        Nibble(Flag(c.suppressHeader, 0) | Flag(c.update, 1) | Flag(c.interruptedSequence, 2) |
               Flag(c.inhibitDisplay, 3)),
        Nibble(Flag(c.magazineSerial, 0) | (national >> 2 & 1U) << 1 | (national >> 1 & 1U) << 2 |
               (national & 1U) << 3),
    };
    for (std::size_t i = 0; i < headerCodes; ++i) {
        packet[addressSize + i] = Hamming84(codes[i]);
    }
    PutText(packet, addressSize + headerCodes, dataSize - headerCodes, header.display);
    return packet;
}

TeletextPacket DisplayRowPacket(int magazine, int row, std::string_view chars) {
    TeletextPacket packet = AddressedPacket(magazine, row);
    PutText(packet, addressSize, dataSize, chars);
    return packet;
}

TeletextPacket CodedPacket(int magazine, int packetNumber, std::span<const std::uint8_t> nibbles) {
    TeletextPacket packet = AddressedPacket(magazine, packetNumber);
    for (std::size_t i = 0; i < dataSize; ++i) {
        // Padding is the codeword of 0, not a zero byte, so a decoder reads the unused positions
        // as valid nibbles.
        packet[addressSize + i] = Hamming84(i < nibbles.size() ? nibbles[i] : 0);
    }
    return packet;
}

std::uint32_t TripletValue(std::uint8_t address, std::uint8_t mode, std::uint8_t data) {
    // Masking keeps each field in its own bits: address 40, mode 4, data 0x41 give 40 + 256 +
    // 133120 = 133416.
    return (address & 0x3FU) | (mode & 0x1FU) << 6 | (data & 0x7FU) << 11;
}

TeletextPacket EnhancementPacket(int magazine, int packetNumber, std::uint8_t designationCode,
                                 std::span<const std::uint32_t> triplets) {
    // The designation byte and 13 triplets of 3 bytes make exactly the 40 data bytes; further
    // triplets are ignored.
    constexpr std::size_t tripletCount = 13;
    TeletextPacket packet = AddressedPacket(magazine, packetNumber);
    packet[addressSize] = Hamming84(Nibble(designationCode));
    for (std::size_t i = 0; i < tripletCount; ++i) {
        const std::array<std::uint8_t, 3> coded =
            Hamming2418(i < triplets.size() ? triplets[i] : 0);
        std::copy(coded.begin(), coded.end(), packet.begin() + addressSize + 1 + 3 * i);
    }
    return packet;
}

TeletextPacket X27Links(int magazine, std::span<const LinkedPage, 6> links, bool showRow24) {
    std::array<std::uint8_t, 38> nibbles{};  // designation code 0, 36 link nibbles, link control
    // Entry 0 stays 0 as the designation code, so the links start at 1.
    std::size_t at = 1;
    for (const LinkedPage& link : links) {
        const unsigned page = link.page;
        const unsigned s = link.subcode;
        // The magazine bits are the difference from the packet's own
        // magazine; "no page" keeps the own one.
        const unsigned flip =
            (page & 0xFFU) == 0xFFU ? 0U : ((page >> 8) ^ static_cast<unsigned>(magazine)) & 7U;
        // The magazine difference uses the spare subcode bits: its lowest bit goes above S2, the
        // other two above S4. From magazine 1 to page 0x300 the difference is 3 ^ 1 = 2, so with
        // subcode 0x3F7F the nibbles are 0, 0, F, 7, F, 7.
        const std::array<std::uint8_t, 6> fields = {
            Nibble(page),   Nibble(page >> 4),
            Nibble(s),      Nibble((s >> 4 & 7U) | (flip & 1U) << 3),
            Nibble(s >> 8), Nibble((s >> 12 & 3U) | (flip >> 1) << 2),
        };
        std::copy(fields.begin(), fields.end(), nibbles.begin() + static_cast<std::ptrdiff_t>(at));
        at += fields.size();
    }
    // Six links of 6 nibbles have moved `at` to 37, the last entry. CodedPacket then fills the two
    // remaining bytes, the page check word.
    nibbles[at] = Flag(showRow24, 3);
    return CodedPacket(magazine, 27, nibbles);
}

TeletextPacket RawPacket(int magazine, int packetNumber, std::span<const std::uint8_t> data) {
    TeletextPacket packet = AddressedPacket(magazine, packetNumber);
    // Data beyond 40 bytes is cut off. Only the data is raw: the address is still Hamming coded.
    const std::size_t count = std::min(data.size(), dataSize);
    std::copy_n(data.begin(), count, packet.begin() + addressSize);
    return packet;
}

}  // namespace ttx::encoder
