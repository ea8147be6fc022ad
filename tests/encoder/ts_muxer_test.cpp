// Transport packets from the muxer (ISO/IEC 13818-1 2.4.3): headers, counters,
// adaptation fields with PCR and stuffing, and the faults it injects.
#include "tools/encoder/ts_muxer.h"

#include <gtest/gtest.h>

#include <vector>

namespace ttx::encoder {
namespace {

// Drives a TsMuxer through its write calls and then inspects the accumulated bytes at fixed
// offsets in 188-byte packets. HeaderAt decodes the four header bytes of a packet into this
// struct, so the tests can compare flags, PID and counter by value. The packet index must lie
// inside the buffer, which is why each test asserts the total size first.
struct Header {
    bool error, start;
    unsigned pid, control, counter;
};

Header HeaderAt(const std::vector<std::uint8_t>& ts, std::size_t packet) {
    const std::uint8_t* p = ts.data() + packet * tsPacketSize;
    return {(p[1] & 0x80) != 0, (p[1] & 0x40) != 0, unsigned(p[1] & 0x1F) << 8 | p[2],
            unsigned(p[3] >> 4 & 3), unsigned(p[3] & 0x0F)};
}

TEST(TsMuxer, SplitsPesWithPcrAndStuffing) {
    TsMuxer mux;
    const std::vector<std::uint8_t> pes(200, 0xAB);
    mux.WritePes(0x0123, pes, 27000000ULL * 100 + 299);
    mux.WritePcr(0x0123, 42 * 300);
    const std::vector<std::uint8_t>& ts = mux.Bytes();
    ASSERT_EQ(ts.size(), 3 * tsPacketSize);

    const Header first = HeaderAt(ts, 0);
    EXPECT_TRUE(first.start);
    EXPECT_EQ(first.pid, 0x0123U);
    EXPECT_EQ(first.control, 3U);
    EXPECT_EQ(first.counter, 0U);
    EXPECT_EQ(ts[4], 7);     // adaptation_field_length
    EXPECT_EQ(ts[5], 0x10);  // PCR_flag
    // 100 s: base 9000000 = 0x895440, extension 299 = 0x12B.
    const std::vector<std::uint8_t> pcr = {0x00, 0x44, 0xAA, 0x20, 0x7F, 0x2B};
    // The base is spread over the first four bytes and the top bit of the fifth. That fifth byte
    // is base bit 0, six set reserved bits and extension bit 8, giving 0x7F; 0x2B is the rest of
    // the extension.
    EXPECT_EQ(std::vector<std::uint8_t>(ts.begin() + 6, ts.begin() + 12), pcr);
    EXPECT_EQ(ts[12], 0xAB);

    // 176 bytes went first; the last 24 follow 159 bytes of adaptation field.
    const Header second = HeaderAt(ts, 1);
    EXPECT_FALSE(second.start);
    EXPECT_EQ(second.control, 3U);
    EXPECT_EQ(second.counter, 1U);
    // 4 header bytes, the length byte, 159 and 24 of payload make 188, so payload starts at offset
    // 164.
    EXPECT_EQ(ts[188 + 4], 159);
    EXPECT_EQ(ts[188 + 5], 0x00);
    EXPECT_EQ(ts[188 + 6], 0xFF);
    EXPECT_EQ(ts[188 + 164], 0xAB);

    // No payload: the counter stays on the last value sent.
    const Header third = HeaderAt(ts, 2);
    EXPECT_EQ(third.control, 2U);
    EXPECT_EQ(third.counter, 1U);
    EXPECT_EQ(ts[376 + 4], 183);
}

TEST(TsMuxer, SectionsStartAfterPointerFieldAndEndInStuffing) {
    TsMuxer mux;
    const std::vector<std::uint8_t> section(300, 0x5A);
    mux.WriteSection(0x0000, section);
    const std::vector<std::uint8_t>& ts = mux.Bytes();
    ASSERT_EQ(ts.size(), 2 * tsPacketSize);
    EXPECT_TRUE(HeaderAt(ts, 0).start);
    EXPECT_EQ(HeaderAt(ts, 0).control, 1U);
    EXPECT_EQ(ts[4], 0x00);
    EXPECT_EQ(ts[5], 0x5A);
    EXPECT_FALSE(HeaderAt(ts, 1).start);
    // The first packet holds 188 - 4 - 1 = 183 section bytes after the pointer field, so 117
    // remain for the second.
    EXPECT_EQ(ts[188 + 4 + 300 - 183 - 1], 0x5A);
    EXPECT_EQ(ts[188 + 4 + 300 - 183], 0xFF);
}

TEST(TsMuxer, InjectsFaultsOnTheChosenPacket) {
    TsMuxer mux;
    const std::vector<std::uint8_t> section(10, 0);
    // Faults are registered before the packets they hit, and the index counts from 0.
    mux.InjectFault(0x20, 1, Fault::continuityJump);
    mux.InjectFault(0x20, 2, Fault::transportError);
    mux.InjectFault(0x20, 3, Fault::duplicate);
    for (int i = 0; i < 5; ++i) {
        mux.WriteSection(0x20, section);
    }
    mux.WriteBytes(std::vector<std::uint8_t>{1, 2, 3});
    mux.CutEnd(100);
    const std::vector<std::uint8_t>& ts = mux.Bytes();
    ASSERT_EQ(ts.size(), 6 * tsPacketSize + 3 - 100);
    // Packet 1 skips from 1 to 2, and packet 4 repeats the 4 of packet 3. The cut takes the three
    // raw bytes and 97 of the sixth packet, so only five whole packets can be compared.
    const std::vector<unsigned> counters = {0, 2, 3, 4, 4};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HeaderAt(ts, i).counter, counters[i]);
        EXPECT_EQ(HeaderAt(ts, i).error, i == 2);
    }
}

}  // namespace
}  // namespace ttx::encoder
