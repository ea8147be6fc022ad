// udp:// and rtp:// inputs as users write them, FFmpeg's query options
// with them, and the ones that are not.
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
        const char* localAddress = "";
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
        {"rtp://239.1.1.1:1234", true, "", "239.1.1.1", 1234},
        {"rtp://127.0.0.1:5000", true, "", "127.0.0.1", 5000},
        {"rtp://239.1.1.1", false},
        {"http://239.1.1.1:1234", false},
        // FFmpeg's query options: pkt_size and its kin change nothing here.
        {"udp://127.0.0.1:5000?pkt_size=1316", true, "", "127.0.0.1", 5000},
        {"udp://239.1.1.1:1234?pkt_size=1316&fifo_size=1000000&overrun_nonfatal=1", true, "",
         "239.1.1.1", 1234},
        {"udp://239.1.1.1:1234?localaddr=10.0.0.2", true, "", "239.1.1.1", 1234, "10.0.0.2"},
        {"udp://232.1.1.1:1234?sources=10.0.0.1&localaddr=10.0.0.2", true, "10.0.0.1", "232.1.1.1",
         1234, "10.0.0.2"},
        {"rtp://232.1.1.1:1234?sources=10.0.0.1", true, "10.0.0.1", "232.1.1.1", 1234},
        {"udp://127.0.0.1:5000?pkt_size=big", false},
        {"udp://127.0.0.1:5000?pkt_size=", false},
        {"udp://127.0.0.1:5000?ttl=4", false},                      // not taken
        {"udp://232.1.1.1:1234?sources=10.0.0.1,10.0.0.3", false},  // one source only
        {"udp://10.0.0.1@232.1.1.1:1234?sources=10.0.0.3", false},  // two ways at once
        {"udp://127.0.0.1:5000?sources=10.0.0.1", false},  // a source needs a multicast group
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
        EXPECT_EQ(address->localAddress, c.localAddress);
        EXPECT_EQ(address->url, c.url);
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
