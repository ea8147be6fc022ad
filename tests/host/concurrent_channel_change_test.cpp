// Channel changes from several of the host's threads at once, a change while
// the window thread's handler stops the module, and a stop inside the host's
// own sent message: every accepted open is answered by exactly one close,
// never while another filter is open, no worker thread is left behind, and
// the host's own message keeps its own reply. A call that does not return
// ends the test through its watchdog.
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"
#include "tests/host/process_threads.h"
#include "tests/support/start_gate.h"

namespace ttx::test {
namespace {

constexpr std::uint16_t otherPid = servicePid + 1;

// The filters of the host's log from `from` on, as the window thread saw them.
struct FilterTally {
    int accepted = 0;
    int closes = 0;
    int opensOverOpen = 0;  // accepted while another filter was still open
};

FilterTally Tally(const std::vector<HostMessage>& messages, std::size_t from) {
    FilterTally tally;
    int open = 0;
    for (std::size_t i = from; i < messages.size(); ++i) {
        if (messages[i].code == MSG_FILTER_OPEN && messages[i].accepted) {
            if (open != 0) ++tally.opensOverOpen;
            ++open;
            ++tally.accepted;
        } else if (messages[i].code == MSG_FILTER_CLOSE) {
            --open;
            ++tally.closes;
        }
    }
    return tally;
}

void ExpectEveryOpenClosedInTurn(HostSession& session, std::size_t from) {
    const FilterTally tally = Tally(session.host.Messages(), from);
    EXPECT_GT(tally.accepted, 0);
    EXPECT_EQ(tally.closes, tally.accepted);
    EXPECT_EQ(tally.opensOverOpen, 0);
    EXPECT_EQ(session.FilterActive(), 0);
}

// Runs every call on a thread of its own, all let go at once, while the
// test's thread waits serving the host window (on Windows it is the window's
// own thread).
void RunAtOnce(HostSession& session, const std::vector<std::function<void()>>& calls) {
    StartGate start(calls.size());
    std::atomic<std::size_t> finished{0};
    std::vector<std::thread> threads;
    for (const std::function<void()>& call : calls) {
        threads.emplace_back([&, call] {
            start.ArriveAndWait();
            call();
            ++finished;
            session.window.Wake();
        });
    }
    session.WaitUntil([&] { return finished.load() == calls.size(); });
    for (std::thread& thread : threads) thread.join();
}

TEST_F(ContractTest, ChannelChangesFromSeveralThreadsRunOneAfterAnother) {
    struct Case {
        const char* name;
        bool withStopper;
    };
    const Case cases[] = {{"two setters", false}, {"two setters and a stopper", true}};
    constexpr int rounds = 50;
    ASSERT_TRUE(session.Handshake());
    session.EnableNotifications();
    session.host.Broadcast({{servicePid, ServiceStream(1)}, {otherPid, ServiceStream(1)}});
    const std::function<void()> setService = [&] { session.SetChannel({.pid = servicePid}); };
    const std::function<void()> setOther = [&] { session.SetChannel({.pid = otherPid}); };
    const std::function<void()> stop = [&] { session.Stop(); };
    // Once through, so that whatever starts for good on first use is in the
    // count.
    RunAtOnce(session, {setService, setOther, stop});
    session.Stop();
    const std::size_t threadsIdle = ModuleThreadCandidates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t from = session.host.Messages().size();
        std::vector<std::function<void()>> calls = {setService, setOther};
        if (c.withStopper) calls.push_back(stop);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            RunAtOnce(session, calls);
            // One worker at most, and (natively) the host's feed of the open
            // filter.
            EXPECT_LE(ModuleThreadCandidates(), threadsIdle + 2);
        }
        session.Stop();
        ExpectEveryOpenClosedInTurn(session, from);
        EXPECT_EQ(ModuleThreadCandidates(), threadsIdle);
    }
}

TEST_F(ContractTest, ChannelChangeWhileTheWindowThreadsHandlerStops) {
    constexpr int rounds = 20;
    ASSERT_TRUE(session.Handshake());
    session.EnableNotifications();
    session.host.Broadcast({{servicePid, ServiceStream(3)}, {otherPid, ServiceStream(3)}});
    const std::size_t from = session.host.Messages().size();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        bool acted = false;
        std::optional<std::thread> changer;
        std::atomic<bool> changed{false};
        std::atomic<bool> stopped{false};
        // On the window thread, while the worker waits inside its send: the
        // other thread's change and this stop meet, in either order.
        session.host.OnSubtitle([&](const SubtitleText*) {
            if (acted) return;
            acted = true;
            StartGate started(1);
            changer.emplace([&] {
                started.Arrive();
                session.SetChannel({.pid = otherPid});
                changed = true;
                session.window.Wake();
            });
            started.Wait();
            session.Stop();
            stopped = true;
            session.window.Wake();
        });
        session.SetChannel({.pid = servicePid});
        session.WaitUntil([&] { return changed.load() && stopped.load(); });
        changer->join();
        session.host.OnSubtitle({});
        session.Stop();
    }
    ExpectEveryOpenClosedInTurn(session, from);
}

// The window thread stops the module while the worker's send of a subtitle
// waits for it; the stop's wait handles that send, and the handler asks for the
// channel again. That change waits for the stop to be done and runs before
// the stop returns. Returns the host's requests as they stood when the stop
// returned.
std::vector<std::uint32_t> StopWhileTheHandlerAsksForTheChannel(HostSession& session) {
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
    bool acted = false;
    session.host.OnSubtitle([&](const SubtitleText*) {
        if (acted) return;
        acted = true;
        session.SetChannel({.pid = servicePid});
    });
    std::vector<std::uint32_t> codesAtReturn;
    session.window.RunOnWindowThread([&] {
        session.host.ReleaseFeed();
        // Once the worker's send waits for this thread, the worker is past
        // its last look at the stop.
        session.window.WaitForSentMessage();
        session.Stop();
        for (const HostMessage& message : session.host.Messages()) {
            codesAtReturn.push_back(message.code);
        }
    });
    session.host.OnSubtitle({});
    session.Stop();
    return codesAtReturn;
}

TEST(ConcurrentChannelChangeTest, ChangeAskedForInsideTheStopsOwnWaitRunsAfterIt) {
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    HostSession session;
    ASSERT_TRUE(session.Handshake());
    EXPECT_EQ(StopWhileTheHandlerAsksForTheChannel(session),
              (std::vector<std::uint32_t>{MSG_FILTER_OPEN, MSG_SUBTITLE_TEXT, MSG_FILTER_CLOSE,
                                          MSG_FILTER_OPEN}));
}

// While a channel change waits for the host to answer its MSG_FILTER_OPEN,
// the exports that change no channel answer at once.
TEST_F(ContractTest, OtherExportsDoNotWaitForAChannelChange) {
    StartGate openArrived(1);
    StartGate openAnswered(1);
    // A host window whose thread holds the open until the test lets it go.
    platform::HostWindowThread slowHost([&](std::uint32_t message, platform::MessageParam wParam,
                                            platform::MessageParam) -> platform::MessageResult {
        if (message != WM_USER_MESSAGE || wParam != MSG_FILTER_OPEN) return 0;
        openArrived.Arrive();
        openAnswered.Wait();
        return 1;
    });
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = 120;
    info.hostWindow = slowHost.Handle();
    ASSERT_TRUE(session.Api().getInfo(&info));
    std::thread changer([&] { session.SetChannel({.pid = servicePid}); });
    openArrived.Wait();

    ModuleInfo again = info;
    EXPECT_TRUE(session.Api().getInfo(&again));
    EXPECT_NE(session.Api().enable(0, HostApplication::notifyMessage, 0), nullptr);
    EXPECT_FALSE(session.GetPage(100, 0).found);
    EXPECT_EQ(session.FilterActive(), 0);
    EXPECT_TRUE(session.Api().start(0));

    openAnswered.Arrive();
    changer.join();
    EXPECT_EQ(session.FilterActive(), 1);
    session.Stop();
}

TEST_F(ContractTest, StopInsideTheHostsOwnSentMessageKeepsItsReply) {
    constexpr std::uint32_t hostRequest = 0x8000 + 1;  // WM_APP + 1
    constexpr platform::MessageResult hostAnswer = 77;
    ASSERT_TRUE(session.Handshake());
    session.EnableNotifications();
    session.host.Broadcast({{servicePid, ServiceStream(1)}});
    session.SetChannel({.pid = servicePid});
    session.WaitForDrain();
    // Another window of the host, whose thread stops the module while it
    // handles a message that the test's thread sends it.
    platform::HostWindowThread other([&](std::uint32_t message, platform::MessageParam,
                                         platform::MessageParam) -> platform::MessageResult {
        if (message != hostRequest) return 0;
        session.Stop();
        return hostAnswer;
    });
    EXPECT_EQ(platform::SendWindowMessage(other.Handle(), hostRequest, 0, 0), hostAnswer);
    EXPECT_EQ(session.FilterActive(), 0);
}

}  // namespace
}  // namespace ttx::test
