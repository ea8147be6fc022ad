// The enhancement packets of a Level 1.5 decoder: Hamming 24/18 triplets
// (ETS 300 706, 8.3), the X/26 placements (12.3.1) and the designation of
// X/28/0 format 1 and M/29/0, built as a transmitter sends them.
#include "tools/teletext/screen/enhancement_packets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/encoder/byte_coding.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::tool {
namespace {

using encoder::TripletValue;

// The 40 data bytes of a packet as DVB carries them (each bit-reversed).
PacketBytes Carried(const encoder::TeletextPacket& packet) {
    PacketBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = encoder::ReverseBits(packet[2 + i]);
    }
    return bytes;
}

PacketBytes Enhancement(int packetNumber, std::uint8_t code, std::vector<std::uint32_t> triplets) {
    return Carried(encoder::EnhancementPacket(1, packetNumber, code, triplets));
}

// The three carried bytes of a triplet.
std::array<std::uint8_t, 3> CarriedTriplet(std::uint32_t value) {
    std::array<std::uint8_t, 3> bytes = encoder::Hamming2418(value);
    for (std::uint8_t& byte : bytes) byte = encoder::ReverseBits(byte);
    return bytes;
}

// Row address triplets: row 24 is address 40, rows 1 to 23 are 41 to 63.
std::uint8_t RowAddress(int row) { return static_cast<std::uint8_t>(row == 24 ? 40 : 40 + row); }
std::uint32_t ActivePosition(int row, int column) {
    return TripletValue(RowAddress(row), 0x04, static_cast<std::uint8_t>(column));
}
std::uint32_t WithMark(int column, int mark, char letter) {
    return TripletValue(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(0x10 + mark),
                        static_cast<std::uint8_t>(letter));
}
std::uint32_t G2(int column, std::uint8_t byte) {
    return TripletValue(static_cast<std::uint8_t>(column), 0x0F, byte);
}
const std::uint32_t termination = TripletValue(63, 0x1F, 0);

TEST(DecodeTriplet, CorrectsOneBitAndRefusesTwo) {
    // Triplets across the fields, including all ones and all zeros.
    const std::uint32_t values[] = {0,
                                    0x3FFFF,
                                    TripletValue(45, 0x11, 'a'),
                                    TripletValue(5, 0x0F, 0x41),
                                    TripletValue(63, 0x1F, 0x7F),
                                    0x2AAAA,
                                    0x15555};
    for (const std::uint32_t value : values) {
        SCOPED_TRACE(testing::Message() << "triplet 0x" << std::hex << value);
        const std::array<std::uint8_t, 3> clean = CarriedTriplet(value);
        const Triplet expected{static_cast<std::uint8_t>(value & 0x3F),
                               static_cast<std::uint8_t>(value >> 6 & 0x1F),
                               static_cast<std::uint8_t>(value >> 11 & 0x7F)};
        const auto same = [&](const std::optional<Triplet>& got) {
            return got && got->address == expected.address && got->mode == expected.mode &&
                   got->data == expected.data;
        };
        EXPECT_TRUE(same(DecodeTriplet(clean.data())));
        for (int bit = 0; bit < 24; ++bit) {
            std::array<std::uint8_t, 3> one = clean;
            one[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1U << (bit % 8));
            EXPECT_TRUE(same(DecodeTriplet(one.data()))) << "bit " << bit;
            for (int other = bit + 1; other < 24; ++other) {
                std::array<std::uint8_t, 3> two = one;
                two[static_cast<std::size_t>(other / 8)] ^=
                    static_cast<std::uint8_t>(1U << (other % 8));
                EXPECT_FALSE(DecodeTriplet(two.data())) << "bits " << bit << " " << other;
            }
        }
    }
}

struct Placement {
    int row;
    int column;
    char32_t character;
    char32_t mark = 0;
};

void ExpectPlacements(const std::vector<PlacedCharacter>& placed,
                      const std::vector<Placement>& expected) {
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "placement " << i);
        EXPECT_EQ(placed[i].row, expected[i].row);
        EXPECT_EQ(placed[i].column, expected[i].column);
        EXPECT_EQ(placed[i].shown.character, expected[i].character);
        EXPECT_EQ(placed[i].shown.mark, expected[i].mark);
    }
}

TEST(PlacedCharacters, PlacesMarkedLettersAndG2CharactersAtTheActivePosition) {
    const std::vector<PacketBytes> packets = {
        Enhancement(26, 0,
                    {ActivePosition(20, 0), WithMark(5, 1, 'a'), G2(9, 0x71), ActivePosition(24, 3),
                     WithMark(3, 11, 'c'), WithMark(4, 1, 'q'), ActivePosition(1, 0), G2(39, 0x6A),
                     termination,
                     // After the termination marker nothing is placed.
                     ActivePosition(2, 0), WithMark(0, 2, 'e')}),
    };
    ExpectPlacements(
        PlacedCharacters(packets, 0x00),
        {{20, 5, U'à'}, {20, 9, U'æ'}, {24, 3, U'ç'}, {24, 4, U'q', 0x0300}, {1, 39, U'Œ'}});
}

TEST(PlacedCharacters, TakesLettersWithoutNationalSubstitutionAndG2OfTheDesignation) {
    // 0x7B is ä in the Swedish subset and { in the basic Latin set; the
    // Cyrillic G2 set has Latin letters in column 6.
    const std::vector<PacketBytes> packets = {
        Enhancement(26, 0, {ActivePosition(5, 0), WithMark(1, 0, '{'), G2(2, 0x60), termination})};
    ExpectPlacements(PlacedCharacters(packets, 0x02), {{5, 1, U'{'}, {5, 2, U'Ω'}});
    ExpectPlacements(PlacedCharacters(packets, 0x24), {{5, 1, U'{'}, {5, 2, U'D'}});
}

TEST(PlacedCharacters, FollowsDesignationCodesAndSkipsDamagedTriplets) {
    // Packet 1 came before packet 0, and a later copy of packet 0 replaces
    // the first; the walk goes 0 then 1, so the active row of packet 0
    // carries into packet 1.
    std::vector<PacketBytes> packets = {
        Enhancement(26, 1, {WithMark(7, 2, 'e'), termination}),
        Enhancement(26, 0, {ActivePosition(10, 0), WithMark(1, 2, 'o')}),
        Enhancement(
            26, 0,
            {ActivePosition(12, 0), WithMark(2, 2, 'a'), WithMark(2, 3, 'a'), WithMark(3, 2, 'u')}),
    };
    // Two bit errors in the last triplet of the copy that counts.
    PacketBytes& damaged = packets[2];
    damaged[1 + 3 * 3] ^= 0x81;
    ExpectPlacements(PlacedCharacters(packets, 0x00), {{12, 2, U'â'}, {12, 7, U'é'}});
}

TEST(PlacedCharacters, ReservedPositionsAndOtherModesPlaceNothing) {
    const std::vector<PacketBytes> packets = {Enhancement(
        26, 0,
        {ActivePosition(8, 2), TripletValue(RowAddress(9), 0x04, 45),  // column 45: reserved
         TripletValue(6, 0x00, 0x01),                                  // a colour: no character
         TripletValue(7, 0x11, 0x05),                                  // data below 0x20
         G2(6, 0x23)})};
    ExpectPlacements(PlacedCharacters(packets, 0x00), {{8, 6, U'£'}});
}

struct DesignationCase {
    int packetNumber;
    std::uint8_t code;
    std::uint32_t triplet;
    std::optional<CharacterDesignation> expected;
};

// The first triplet of X/28/0 format 1 and M/29/0: page function in bits 1
// to 4, page coding in 5 to 7, the designation in 8 to 14.
constexpr std::uint32_t FirstTriplet(unsigned function, unsigned designation) {
    return function | designation << 7 | 0x28000U;
}

TEST(TransmittedDesignation, ReadsTheDefaultG0AndG2Designation) {
    const DesignationCase cases[] = {
        {28, 0, FirstTriplet(0, 0x24), 0x24},         {29, 0, FirstTriplet(0, 0x16), 0x16},
        {29, 4, FirstTriplet(0, 0x1D), 0x1D},         {28, 0, FirstTriplet(0, 0x7F), 0x7F},
        {28, 0, FirstTriplet(3, 0x24), std::nullopt},  // not a basic page
        {28, 1, FirstTriplet(0, 0x24), std::nullopt},  // X/28/1: colours
        {28, 4, FirstTriplet(0, 0x24), std::nullopt}, {29, 1, FirstTriplet(0, 0x24), std::nullopt},
        {26, 0, FirstTriplet(0, 0x24), std::nullopt},
    };
    for (const DesignationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "packet " << c.packetNumber << "/" << int{c.code});
        EXPECT_EQ(TransmittedDesignation(c.packetNumber,
                                         Enhancement(c.packetNumber, c.code, {c.triplet})),
                  c.expected);
    }
    PacketBytes damaged = Enhancement(28, 0, {FirstTriplet(0, 0x24)});
    damaged[2] ^= 0x11;
    EXPECT_EQ(TransmittedDesignation(28, damaged), std::nullopt);
}

}  // namespace
}  // namespace ttx::tool
