// Stopping the module on the host window's thread while the worker waits for
// that very thread inside its MSG_SUBTITLE_TEXT send: from outside the
// handler, where the stop's wait must serve the send, and from inside the
// handler, where the module replies before it waits. Both would deadlock a
// stop that only waited; the watchdog turns such a deadlock into a failure.
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

std::vector<std::uint32_t> CodesFrom(const std::vector<HostMessage>& messages, std::size_t from) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = from; i < messages.size(); ++i) codes.push_back(messages[i].code);
    return codes;
}

// The window thread, handling nothing, stops the module once the worker's
// send of the subtitle waits for it: the worker is past its last look at the
// stop, and the send waits for the stopping thread.
void StopOnTheWindowThreadWhileTheSubtitleWaits(HostSession& session) {
    // The notifications go to a window of another thread, so that the host
    // window's thread has only the worker's send to wait for.
    platform::HostWindowThread notices(
        [&](std::uint32_t message, platform::MessageParam wParam, platform::MessageParam lParam) {
            return session.host.Handle(message, wParam, lParam);
        });
    session.Api().enable(notices.Handle(), HostApplication::notifyMessage, 0);
    session.host.Broadcast({{servicePid, PendingSubtitleStream()}});
    session.host.HoldFeed();
    session.SetChannel({.pid = servicePid});
    session.window.RunOnWindowThread([&] {
        session.host.ReleaseFeed();
        session.window.WaitForSentMessage();
        session.Stop();
    });
}

TEST(StopFromWindowThreadTest, StopOnTheWindowThreadServesTheSubtitleInFlight) {
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    HostSession session;
    ASSERT_TRUE(session.Handshake());
    StopOnTheWindowThreadWhileTheSubtitleWaits(session);
    EXPECT_EQ(CodesFrom(session.host.Messages(), 0),
              (std::vector<std::uint32_t>{MSG_FILTER_OPEN, MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE}));
    ASSERT_FALSE(session.host.Subtitles().empty());
    EXPECT_EQ(Line(session.host.Subtitles().back(), 0), LineOf(inFlightText));
    EXPECT_EQ(session.FilterActive(), 0);
}

TEST_F(ContractTest, StopFromTheSubtitleHandlerEndsTheWorker) {
    struct Case {
        const char* name;
        std::function<void(HostSession&)> action;
        std::vector<std::uint32_t> codes;  // after the open
        std::uint8_t filterActive;
    };
    const Case cases[] = {
        {"Module_Stop",
         [](HostSession& same) { same.Stop(); },
         {MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE},
         0},
        {"Module_SetChannel without a channel",
         [](HostSession& same) { same.SetNoChannel(); },
         {MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE},
         0},
        {"Module_SetChannel with PID 16",
         [](HostSession& same) { same.SetChannel({.pid = 16}); },
         {MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE},
         0},
        {"Module_SetChannel with the same channel",
         [](HostSession& same) { same.SetChannel({.pid = servicePid}); },
         // The new channel's subtitles come again from the start.
         {MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE, MSG_FILTER_OPEN, MSG_SUBTITLE_TEXT,
          MSG_SUBTITLE_TEXT, MSG_SUBTITLE_TEXT},
         1},
    };
    constexpr int receptions = 3;
    ASSERT_TRUE(session.Handshake());
    session.EnableNotifications();
    session.host.Broadcast({{servicePid, ServiceStream(receptions)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool acted = false;
        std::atomic<bool> handled{false};
        SubtitleText before{};
        SubtitleText after{};
        session.host.OnSubtitle([&](const SubtitleText* record) {
            if (acted) return;
            acted = true;
            std::memcpy(&before, record, sizeof before);
            // A new channel's feed waits until the record has been read again.
            session.host.HoldFeed();
            c.action(session);
            std::memcpy(&after, record, sizeof after);
            handled = true;
            // Wakes the test's thread too.
            session.host.ReleaseFeed();
        });
        const std::size_t messagesBefore = session.host.Messages().size();
        // The exports are called on one thread at a time, as a host does:
        // here all of them on the window's thread.
        session.window.RunOnWindowThread([&] { session.SetChannel({.pid = servicePid}); });
        session.WaitForMessages(messagesBefore + 1 + c.codes.size());
        session.WaitUntil([&] { return handled.load(); });
        if (c.filterActive != 0) session.WaitForDrain();

        std::vector<std::uint32_t> expected = {MSG_FILTER_OPEN};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        EXPECT_EQ(CodesFrom(session.host.Messages(), messagesBefore), expected);
        // The module's record is still whole once the stop has let its send
        // return.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        EXPECT_EQ(Line(before, 0), LineOf(ServiceSubtitle(0, 0)));
        EXPECT_EQ(session.FilterActive(), c.filterActive);
        session.host.OnSubtitle({});
        session.Stop();
    }
}

}  // namespace
}  // namespace ttx::test
