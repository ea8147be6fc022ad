// Stopping the module on the host window's thread while the worker waits for
// that very thread inside its MSG_SUBTITLE_TEXT send: from outside the
// handler, where the stop's wait must serve the send, and from inside the
// handler, where the module replies before it waits. Both would deadlock a
// stop that only waited; the watchdog turns such a deadlock into a failure.
#include <algorithm>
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

std::ptrdiff_t ArrivalsOf(HostSession& session, std::uint32_t code) {
    const std::vector<PageArrival> arrivals = session.host.Arrivals();
    return std::count_if(arrivals.begin(), arrivals.end(),
                         [code](const PageArrival& arrival) { return arrival.code == code; });
}

// The window thread, handling nothing, stops the module once page 100 has
// come in. Page 100 is notified from the packet whose next unit makes the
// worker send the subtitle to that thread. A worker that has taken up the
// subtitle before it sees the stop sends it, and its send waits for the
// stopping thread; one that sees the stop first sends nothing.
void StopOnTheWindowThreadAfterPage100(HostSession& session) {
    // The notifications go to a window of another thread, so that they come
    // in while the host window's thread handles nothing.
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
        session.host.WaitWithoutServing([&] { return ArrivalsOf(session, 10000) == 1; });
        session.Stop();
    });
}

TEST(StopFromWindowThreadTest, StopOnTheWindowThreadServesTheSubtitleInFlight) {
    // Nothing the host sees tells when the worker is past its last look at
    // the stop, so a round whose stop came before it is played again.
    constexpr int maxRounds = 20;
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    bool inFlight = false;
    for (int round = 0; round < maxRounds && !inFlight; ++round) {
        SCOPED_TRACE(round);
        HostSession session;
        ASSERT_TRUE(session.Handshake());
        StopOnTheWindowThreadAfterPage100(session);
        const std::vector<std::uint32_t> codes = CodesFrom(session.host.Messages(), 0);
        inFlight = codes.size() > 1 && codes[1] == MSG_SUBTITLE_TEXT;
        if (inFlight) {
            EXPECT_EQ(codes, (std::vector<std::uint32_t>{MSG_FILTER_OPEN, MSG_SUBTITLE_TEXT,
                                                         MSG_FILTER_CLOSE}));
            EXPECT_EQ(Line(session.host.Subtitles().back(), 0), LineOf(inFlightText));
        } else {
            EXPECT_EQ(codes, (std::vector<std::uint32_t>{MSG_FILTER_OPEN, MSG_FILTER_CLOSE}));
        }
        EXPECT_EQ(session.FilterActive(), 0);
    }
    EXPECT_TRUE(inFlight) << "the stop never met the subtitle in flight";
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
