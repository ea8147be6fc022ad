// The transport stream inside UDP datagrams: bare, and behind RTP headers
// of every shape; a header that does not fit its datagram leaves the
// datagram as it is.
#include "tools/ts/datagram_payload.h"

#include <gtest/gtest.h>

#include <vector>

namespace ttx::ts {
namespace {

// 0xFF after each 0x47 keeps the sync byte out of the packet bodies, so a payload taken to start
// inside a packet does not begin with one.
std::vector<std::uint8_t> Packets(std::size_t count) {
    std::vector<std::uint8_t> bytes(count * 188, 0xFF);
    for (std::size_t i = 0; i < count; ++i) bytes[i * 188] = 0x47;
    return bytes;
}

TEST(DatagramPayloadTest, FindsTheTransportStream) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> header;
        std::vector<std::uint8_t> trailer;
        // In the table SIZE_MAX marks a datagram that must come back whole.
        std::size_t offset;  // where the payload starts; the datagram's size: none found
    };
    // Version 2 with no option bits set, so the fixed 12 bytes are the whole header.
    const std::vector<std::uint8_t> rtp = {0x80, 33, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4};
    std::vector<std::uint8_t> csrc = rtp;
    // Each CSRC takes four bytes: 12 + 2 * 4 = 20.
    csrc[0] = 0x82;  // two CSRC
    csrc.insert(csrc.end(), 8, 0);
    std::vector<std::uint8_t> extension = rtp;
    // The extension bit; the length field counts 32-bit words after its own four bytes, so 12 + 4
    // + 1 * 4 = 20.
    extension[0] = 0x90;
    extension.insert(extension.end(), {0xBE, 0xDE, 0, 1, 9, 9, 9, 9});
    std::vector<std::uint8_t> padded = rtp;
    // The padding bit; the trailer's last byte, 3, counts itself, so the payload must be 1316
    // bytes and not 1319.
    padded[0] = 0xA0;
    std::vector<std::uint8_t> longExtension = rtp;
    // 0xFFFF words would be 262140 bytes, far more than the seven packets that follow.
    longExtension[0] = 0x90;
    longExtension.insert(longExtension.end(), {0xBE, 0xDE, 0xFF, 0xFF});
    const Case cases[] = {
        {"bare", {}, {}, 0},
        {"RTP", rtp, {}, 12},
        {"RTP with CSRC", csrc, {}, 20},
        {"RTP with an extension", extension, {}, 20},
        {"RTP with padding", padded, {0, 0, 3}, 12},
        {"RTP whose extension runs past the end", longExtension, {}, SIZE_MAX},
        {"a short header", {0x80, 33, 0}, {}, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> datagram = c.header;
        const auto packets = Packets(7);
        datagram.insert(datagram.end(), packets.begin(), packets.end());
        datagram.insert(datagram.end(), c.trailer.begin(), c.trailer.end());
        const auto payload = DatagramPayload(datagram);
        if (c.offset == SIZE_MAX) {
            EXPECT_EQ(payload.data(), datagram.data());
            EXPECT_EQ(payload.size(), datagram.size());
        } else {
            // Comparing addresses shows that the payload is a view into the datagram, not a copy,
            // so the datagram has to outlive it.
            EXPECT_EQ(payload.data(), datagram.data() + c.offset);
            EXPECT_EQ(payload.size(), packets.size());
        }
    }
}

}  // namespace
}  // namespace ttx::ts
