// A freshly loaded module before the host has set it up: until
// Module_GetInfo its requests reach no window, and until
// Module_Teletext_Parser_Enable it stores no page. Each test's session is a
// load of its own of the DLL.
#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

TEST_F(ContractTest, RequestsBeforeTheHandshakeReachNoWindow) {
    session.SetChannel({.pid = servicePid});
    EXPECT_TRUE(session.host.Messages().empty());
    // A refused open, as for every request that reaches no window.
    EXPECT_EQ(session.FilterActive(), 0);
    session.Stop();
    EXPECT_TRUE(session.host.Messages().empty());

    ASSERT_TRUE(session.Handshake());
    session.SetChannel({.pid = servicePid});
    EXPECT_EQ(OfCode(session.host.Messages(), MSG_FILTER_OPEN).size(), 1u);
    EXPECT_EQ(session.FilterActive(), 1);
}

TEST_F(ContractTest, GetPageBeforeEnableFindsNothing) {
    constexpr int receptions = 2;
    ASSERT_TRUE(session.Handshake());
    const RenderedPage beforeChannel = session.GetPage(100, 0);
    EXPECT_FALSE(beforeChannel.found);
    EXPECT_TRUE(Untouched(beforeChannel.cells));

    session.host.Broadcast({{servicePid, ServiceStream(receptions)}});
    session.SetChannel({.pid = servicePid});
    // The last subtitle comes with the stream's last packet.
    session.WaitForSubtitles(receptions);
    const RenderedPage afterStream = session.GetPage(100, 0);
    EXPECT_FALSE(afterStream.found);
    EXPECT_TRUE(Untouched(afterStream.cells));
}

}  // namespace
}  // namespace ttx::test
