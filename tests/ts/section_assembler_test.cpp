// PSI sections out of packet payloads: one whole section in a packet read
// where it lies, several in a packet, one across packets, the stuffing after
// the last and a pointer_field past the packet.
#include "tools/ts/section_assembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ttx::ts {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A short-form section (no CRC) with `body` after its three header bytes.
Bytes Section(std::uint8_t tableId, std::size_t body) {
    Bytes section = {tableId, 0x00, static_cast<std::uint8_t>(body)};
    for (std::size_t i = 0; i < body; ++i) section.push_back(static_cast<std::uint8_t>(i));
    return section;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct Payload {
    bool unitStart;
    Bytes bytes;
};

struct Case {
    const char* name;
    std::vector<Payload> payloads;
    std::vector<Bytes> delivered;
};

TEST(SectionAssemblerTest, DeliversEachWholeSectionOnce) {
    const Bytes a = Section(0x42, 20);
    const Bytes b = Section(0x43, 30);
    const Bytes big = Section(0x44, 250);  // across two packets
    const Bytes stuffing(10, 0xFF);
    const Bytes aFills = Section(0x45, 183 - 1 - 3);  // ends with the payload
    const Bytes bigHead(big.begin(), big.begin() + 183);
    const Bytes bigTail(big.begin() + 183, big.end());
    const std::vector<Case> cases = {
        {"one section, then stuffing; what follows without a start is not read",
         {{true, Join({{0x00}, a, stuffing})}, {false, b}},
         {a}},
        {"one section up to the payload's end: the next packet may go on with another",
         {{true, Join({{0x00}, aFills})}, {false, Join({b, stuffing})}},
         {aFills, b}},
        {"two sections in one packet", {{true, Join({{0x00}, a, b, stuffing})}}, {a, b}},
        {"a section across packets", {{true, Join({{0x00}, bigHead})}, {false, bigTail}}, {big}},
        {"the bytes before the pointer end the section begun before",
         {{true, Join({{0x00}, bigHead})},
          {true, Join({{static_cast<std::uint8_t>(bigTail.size())}, bigTail, a, stuffing})}},
         {big, a}},
        {"a pointer_field past the packet loses the section in progress",
         {{true, Join({{0x00}, bigHead})}, {true, {0x05, 0x00}}, {false, bigTail}},
         {}},
        {"stuffing at once after the pointer", {{true, Join({{0x00}, stuffing})}, {false, a}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> got;
        SectionAssembler assembler([&](std::span<const std::uint8_t> section, bool) {
            got.emplace_back(section.begin(), section.end());
        });
        for (const Payload& payload : c.payloads) assembler.Add(payload.unitStart, payload.bytes);
        EXPECT_EQ(got, c.delivered);
    }
}

}  // namespace
}  // namespace ttx::ts
