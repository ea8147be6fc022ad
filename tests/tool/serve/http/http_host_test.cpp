// The Host check against DNS rebinding: the server answers to its loopback
// names, its own address and the names it was given, with no port or its
// own, and to nothing else.
#include "tools/teletext/serve/http/http_host.h"

#include <gtest/gtest.h>

#include <string>

namespace ttx::tool {
namespace {

constexpr std::uint16_t port = 8088;

int Check(const std::string& fields, const HostNames& allowed) {
    HttpRequest request;
    EXPECT_EQ(ParseRequestHead("GET / HTTP/1.1\r\n" + fields + "\r\n", request), 0);
    return CheckHost(request, allowed, port);
}

TEST(HttpHostTest, AnswersOnlyToItsOwnNames) {
    const HostNames allowed{{"192.168.1.5", "tv.home"}};
    struct Case {
        const char* fields;
        int status;
    };
    const Case cases[] = {
        {"Host: localhost\r\n", 0},
        {"Host: LocalHost:8088\r\n", 0},
        {"Host: 127.0.0.1:8088\r\n", 0},
        {"Host: [::1]:8088\r\n", 0},
        {"Host: [::1]\r\n", 0},
        {"Host: 192.168.1.5:8088\r\n", 0},
        {"Host: TV.home\r\n", 0},
        {"Host: localhost:\r\n", 0},  // an empty port is no port
        // Names the server does not answer to, or its name on another port.
        {"Host: evil.example\r\n", 421},
        {"Host: evil.example:8088\r\n", 421},
        {"Host: localhost.\r\n", 421},
        {"Host: 127.0.0.2\r\n", 421},
        {"Host: localhost:80\r\n", 421},
        {"Host: [::2]\r\n", 421},
        // No host, two, or none that parses.
        {"", 400},
        {"Host:\r\n", 400},
        {"Host: localhost\r\nHost: localhost\r\n", 400},
        {"Host: localhost:0x50\r\n", 400},
        {"Host: localhost:808800\r\n", 400},
        {"Host: user@localhost\r\n", 400},
        {"Host: [::1\r\n", 400},
        {"Host: [::1]x\r\n", 400},
        {"Host: local host\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(Check(c.fields, allowed), c.status);
    }
    // Without further names, only the loopback ones.
    EXPECT_EQ(Check("Host: tv.home\r\n", {}), 421);
    EXPECT_EQ(Check("Host: 127.0.0.1\r\n", {}), 0);
}

}  // namespace
}  // namespace ttx::tool
