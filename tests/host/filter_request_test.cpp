// The FilterRequest as the host reads it at MSG_FILTER_OPEN: every byte the
// module writes, the module's file name as it stands there for names of
// every length, and the device id that it echoes, there and in subtitles.
#include <string>

#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

// The one open of a channel set up on a fresh session.
FilterRequest OpenedRequest(HostSession& session, std::uint32_t pid) {
    session.SetChannel({.pid = pid});
    const std::vector<HostMessage> opens = OfCode(session.host.Messages(), MSG_FILTER_OPEN);
    EXPECT_EQ(opens.size(), 1u);
    return opens.empty() ? FilterRequest{} : opens.front().request;
}

std::string NameField(const FilterRequest& request) {
    return {request.moduleName, request.moduleName + sizeof request.moduleName};
}

TEST_F(ContractTest, RequestCarriesTheFieldsTheHostReads) {
    ASSERT_TRUE(session.Handshake(defaultDeviceId));
    const FilterRequest request = OpenedRequest(session, 0x0100);

    EXPECT_EQ(request.deviceId, 0xCDEF);
    EXPECT_EQ(request.zero, 0);
    EXPECT_EQ(request.pid, 0x8100);
    EXPECT_EQ(NameField(request), std::string("TeletextParser.module") + std::string(9, '\0'));
    EXPECT_EQ(std::string(request.unused36, request.unused36 + 4), std::string(4, '\0'));
    EXPECT_NE(request.dataCallback, 0u);
    EXPECT_EQ(request.filterHandle, 0u);
    EXPECT_EQ(request.five, 5u);
    EXPECT_EQ(request.allOnes, 0xFF);
    EXPECT_EQ(request.streamId, 0xBD);
    EXPECT_EQ(request.zero54, 0);
    EXPECT_EQ(request.three, 3);
    EXPECT_EQ(request.one, 1);
    EXPECT_EQ(std::string(request.unused57, request.unused57 + 3), std::string(3, '\0'));
}

// The module's file name as strncpy with a count of 30 copies it.
TEST(FilterRequestTest, ModuleNameStandsAsStrncpyWithThirtyCopiesIt) {
    struct Case {
        std::size_t length;
        std::size_t copied;  // characters in the field; NULs fill the rest
    };
    const Case cases[] = {{21, 21}, {29, 29}, {30, 30}, {31, 30}, {40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // "Teletext", padding, ".module": a name of the case's length.
        const std::string name = "Teletext" + std::string(c.length - 15, 'x') + ".module";
        const Watchdog watchdog(CurrentTestName(), testTimeLimit);
        HostSession session(name);
        ASSERT_TRUE(session.Handshake());
        const FilterRequest request = OpenedRequest(session, servicePid);

        std::string expected = name.substr(0, c.copied);
        expected.resize(30, '\0');
        EXPECT_EQ(NameField(request), expected);
    }
}

TEST_F(ContractTest, DeviceIdIsEchoedInRequestsAndSubtitles) {
    struct Case {
        std::uint32_t deviceId;
        std::uint16_t inRequest;   // the low 16 bits
        std::uint32_t inSubtitle;  // all 32 bits
    };
    const Case cases[] = {
        {0, 0x0100, 256},
        {0x00012345, 0x2345, 0x00012345},
        {0xFFFF0001, 0x0001, 0xFFFF0001},
    };
    session.host.Broadcast({{servicePid, SubtitleOnce("DEVICE")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId);
        ASSERT_TRUE(session.Handshake(c.deviceId));
        const std::size_t before = session.host.Messages().size();
        session.SetChannel({.pid = servicePid});
        session.WaitForMessages(before + 2);

        const std::vector<HostMessage> messages = session.host.Messages();
        ASSERT_EQ(messages[before].code, MSG_FILTER_OPEN);
        EXPECT_EQ(messages[before].request.deviceId, c.inRequest);
        ASSERT_EQ(messages[before + 1].code, MSG_SUBTITLE_TEXT);
        EXPECT_EQ(messages[before + 1].subtitle.hostDeviceId, c.inSubtitle);
        session.Stop();
    }
}

}  // namespace
}  // namespace ttx::test
