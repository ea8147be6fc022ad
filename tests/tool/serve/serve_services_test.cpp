// The service that `serve` plays first: the one with the most pages other
// than subtitles, so that a PID of subtitles alone never hides the pages.
#include "tools/teletext/serve/serve_services.h"

#include <gtest/gtest.h>

namespace ttx::tool {
namespace {

ServiceInfo Service(std::uint16_t pid, std::size_t pages, bool listed = false) {
    ServiceInfo service;
    service.pid = pid;
    service.pages = pages;
    if (listed) service.program = 1;
    return service;
}

TEST(DefaultServiceTest, PicksThePagesOverSubtitlesThenAListedOneThenTheLowerPid) {
    struct Case {
        const char* name;
        std::vector<ServiceInfo> services;  // by PID, as FindServices gives them
        std::optional<std::uint16_t> expected;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"subtitles alone", {Service(0x0202, 0)}, 0x0202},
        {"pages after subtitles", {Service(0x0201, 0), Service(0x0202, 5)}, 0x0202},
        {"a tie, the PMT's", {Service(0x0201, 3), Service(0x0202, 3, true)}, 0x0202},
        {"a tie, the lower PID", {Service(0x0201, 3, true), Service(0x0202, 3, true)}, 0x0201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultServicePid(c.services), c.expected);
    }
}

}  // namespace
}  // namespace ttx::tool
