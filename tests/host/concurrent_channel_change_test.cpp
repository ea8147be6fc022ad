// Channel changes from several of the host's threads at once, a change while
// the window thread's handler stops the module, and a stop inside the host's
// own sent message: every accepted open is answered by exactly one close,
// never while another filter is open, no worker thread is left behind, and
// the host's own message keeps its own reply. A call that does not return
// ends the test through its watchdog.
#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"
#include "tests/host/process_threads.h"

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
    std::latch start(static_cast<std::ptrdiff_t>(calls.size()));
    std::atomic<std::size_t> finished{0};
    std::vector<std::thread> threads;
    for (const std::function<void()>& call : calls) {
        threads.emplace_back([&, call] {
            start.arrive_and_wait();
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
    // Once through, so that whatever the first channel makes the process
    // start for good is in the count.
    session.SetChannel({.pid = servicePid});
    session.Stop();
    const std::size_t threadsIdle = ProcessThreadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t from = session.host.Messages().size();
        std::vector<std::function<void()>> calls = {
            [&] { session.SetChannel({.pid = servicePid}); },
            [&] { session.SetChannel({.pid = otherPid}); },
        };
        if (c.withStopper) calls.push_back([&] { session.Stop(); });
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            RunAtOnce(session, calls);
            // One worker at most, and the host's feed of the open filter.
            EXPECT_LE(ProcessThreadCount(), threadsIdle + 2);
        }
        session.Stop();
        ExpectEveryOpenClosedInTurn(session, from);
        EXPECT_EQ(ProcessThreadCount(), threadsIdle);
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
            std::latch started(1);
            changer.emplace([&] {
                started.count_down();
                session.SetChannel({.pid = otherPid});
                changed = true;
                session.window.Wake();
            });
            started.wait();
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
    HostWindowThread other([&](std::uint32_t message, platform::MessageParam,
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
