// One teletext packet (ETS 300 706 clause 7): two Hamming 8/4 address bytes
// and 40 data bytes, held in ETS 300 706 bit order (b1 in bit 0). Builders for
// the page header (packet X/0, clause 9.3.1), display rows X/1 to X/25, the
// Hamming-coded packets X/26 to X/31 and raw packets for damaged cases.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace ttx::encoder {

using TeletextPacket = std::array<std::uint8_t, 42>;

// Control bits C4 to C14 of a page header (ETS 300 706 9.3.1.3).
struct ControlBits {
    bool erasePage = false;            // C4
    bool newsflash = false;            // C5
    bool subtitle = false;             // C6
    bool suppressHeader = false;       // C7
    bool update = false;               // C8
    bool interruptedSequence = false;  // C9
    bool inhibitDisplay = false;       // C10
    bool magazineSerial = false;       // C11
    // C12 C13 C14 read as a binary number with C12 the most significant, the
    // order of ETS 300 706 table 32: 0 English, 1 German, 2 Swedish, 3 Italian,
    // 4 French, 5 Portuguese/Spanish, 6 Czech/Slovak.
    std::uint8_t nationalOption = 0;
};

struct PageHeader {
    int magazine = 1;            // 1 to 8; magazine 8 is sent as 0
    std::uint8_t pageTens = 0;   // 0 to 15: values above 9 make hex pages
    std::uint8_t pageUnits = 0;  // 0 to 15
    std::uint16_t subcode = 0;   // four hex digits S4 S3 S2 S1; S2 has 3 bits, S4 2
    ControlBits control = {};
    std::string_view display = {};  // up to 32 characters of the header row
};

// The address bytes of packet `packetNumber` (0 to 31) of `magazine` (1 to 8).
std::array<std::uint8_t, 2> PacketAddress(int magazine, int packetNumber);

// A page header with its display characters given odd parity and padded with
// spaces to 32.
TeletextPacket HeaderPacket(const PageHeader& header);

// Display row `row` (1 to 25): `chars` are 7-bit teletext bytes (text,
// spacing attributes, mosaics), given odd parity and padded with spaces to 40.
TeletextPacket DisplayRowPacket(int magazine, int row, std::string_view chars);

// Packet `packetNumber` whose data bytes are the Hamming 8/4 codewords of
// `nibbles`, padded with codewords of 0 to 40, as packets X/26 to X/29 and
// the coded fields of X/30 carry them.
TeletextPacket CodedPacket(int magazine, int packetNumber, std::span<const std::uint8_t> nibbles);

// A triplet's 18 bits from its fields (ETS 300 706 12.3.1): 6-bit address,
// 5-bit mode, 7-bit data.
std::uint32_t TripletValue(std::uint8_t address, std::uint8_t mode, std::uint8_t data);

// Packet X/26, X/28 or M/29 (`packetNumber`): the Hamming 8/4 designation
// code, then 13 Hamming 24/18 triplets, those not given coded as 0.
TeletextPacket EnhancementPacket(int magazine, int packetNumber, std::uint8_t designationCode,
                                 std::span<const std::uint32_t> triplets);

// A page that an X/27/0 link names (ETS 300 706 9.6.1): `page` in hex form
// (0x100 to 0x8FF; units and tens 0xFF send "no page"), `subcode` as S4 S3
// S2 S1, 0x3F7F asking for no particular subpage.
struct LinkedPage {
    std::uint16_t page = 0xFF;
    std::uint16_t subcode = 0x3F7F;
};

// Packet X/27/0 of `magazine`: designation code 0, the six links (red,
// green, yellow, cyan, a fifth, the index), each page's magazine sent
// relative to `magazine`, then the link control byte, whose bit 4 says
// that row 24 is shown. The page check word is not computed: its bytes are
// Hamming codewords of 0, which receivers take as no check.
TeletextPacket X27Links(int magazine, std::span<const LinkedPage, 6> links, bool showRow24 = true);

// Packet `packetNumber` whose data bytes are `data` as given, padded with
// zeros to 40: no parity, no Hamming, for damaged and unusual cases.
TeletextPacket RawPacket(int magazine, int packetNumber, std::span<const std::uint8_t> data);

}  // namespace ttx::encoder
