// udp:// inputs as users write them, and the ones that are not.
#include "tools/teletext/input/udp_address.h"

#include <gtest/gtest.h>

namespace ttx::tool {
namespace {

TEST(UdpAddressTest, ReadsEveryForm) {
    struct Case {
        const char* url;
        bool valid;
        const char* source = "";
        const char* group = "";
        std::uint16_t port = 0;
    };
    const Case cases[] = {
        {"udp://127.0.0.1:5004", true, "", "127.0.0.1", 5004},
        {"udp://239.1.1.1:1234", true, "", "239.1.1.1", 1234},
        {"udp://10.0.0.1@232.1.1.1:1234", true, "10.0.0.1", "232.1.1.1", 1234},
        {"udp://@:1234", true, "", "", 1234},
        {"udp://@239.1.1.1:1234", true, "", "239.1.1.1", 1234},
        {"udp://239.1.1.1", false},    // no port
        {"udp://239.1.1.1:0", false},  // port out of range
        {"udp://239.1.1.1:65536", false},
        {"udp://239.1.1.1:port", false},
        {"udp://10.0.0.1@127.0.0.1:1234", false},  // a source needs a multicast group
        {"rtp://239.1.1.1:1234", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        const auto address = ParseUdpUrl(c.url, error);
        ASSERT_EQ(address.has_value(), c.valid) << error;
        if (!c.valid) {
            EXPECT_NE(error.find(c.url), std::string::npos);
            continue;
        }
        EXPECT_EQ(address->source, c.source);
        EXPECT_EQ(address->group, c.group);
        EXPECT_EQ(address->port, c.port);
    }
}

TEST(UdpAddressTest, KnowsMulticastGroups) {
    EXPECT_TRUE(IsMulticastGroup("224.0.0.1"));
    EXPECT_TRUE(IsMulticastGroup("239.255.255.255"));
    EXPECT_FALSE(IsMulticastGroup("223.255.255.255"));
    EXPECT_FALSE(IsMulticastGroup("240.0.0.1"));
    EXPECT_FALSE(IsMulticastGroup("127.0.0.1"));
    EXPECT_FALSE(IsMulticastGroup(""));
    EXPECT_FALSE(IsMulticastGroup("localhost"));
}

}  // namespace
}  // namespace ttx::tool
