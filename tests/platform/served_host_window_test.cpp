// A host window that its own thread serves between other work: posted
// messages wait for it, in order; a sender waits until it serves, and wakes
// it when it waits; and a wait with nothing coming ends at its time.
#include "platform/served_host_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_message.h"

namespace ttx::platform {
namespace {

constexpr std::uint32_t postedMessage = 0x8001;
constexpr std::uint32_t sentMessage = 0x0400;

struct Handled {
    std::vector<MessageParam> posted;
    int sent = 0;
};

ServedHostWindow WindowFor(Handled& handled) {
    return ServedHostWindow([&handled](std::uint32_t message, MessageParam wParam, MessageParam) {
        if (message == postedMessage) handled.posted.push_back(wParam);
        if (message != sentMessage) return MessageResult{0};
        ++handled.sent;
        return static_cast<MessageResult>(wParam + 1);
    });
}

TEST(ServedHostWindowTest, PostedMessagesWaitForTheThreadAndComeInOrder) {
    Handled handled;
    ServedHostWindow window = WindowFor(handled);
    std::thread poster([&] {
        for (MessageParam n = 0; n < 100; ++n) {
            EXPECT_TRUE(PostWindowMessage(window.Handle(), postedMessage, n, 0));
        }
    });
    poster.join();
    EXPECT_TRUE(handled.posted.empty());
    window.ServeQueued();
    ASSERT_EQ(handled.posted.size(), 100u);
    for (MessageParam n = 0; n < 100; ++n) EXPECT_EQ(handled.posted[n], n);
}

// Two windows of one thread, the first with a run handler: its runs and the
// second window's messages between them come in the order they were posted,
// each once, whether the system hands the runs over whole or one by one.
TEST(ServedHostWindowTest, RunsOfPostsAndPostsToAnotherWindowComeInOrder) {
    for (const std::string posts : {"AAAA", "ABAABBA", "BBAB", "BA"}) {
        SCOPED_TRACE(posts);
        std::string handled;
        const auto record = [&handled](char window) {
            return [&handled, window](std::uint32_t, MessageParam wParam, MessageParam) {
                handled += window;
                handled += static_cast<char>('0' + wParam);
                return MessageResult{0};
            };
        };
        ServedHostWindow first(record('A'), [&](std::span<const PostedWindowMessage> run) {
            for (const PostedWindowMessage& message : run) {
                handled += 'A';
                handled += static_cast<char>('0' + message.wParam);
            }
        });
        ServedHostWindow second(record('B'));
        std::string expected;
        MessageParam n = 0;
        for (const char window : posts) {
            const ServedHostWindow& to = window == 'A' ? first : second;
            ASSERT_TRUE(PostWindowMessage(to.Handle(), postedMessage, n, 0));
            expected += window;
            expected += static_cast<char>('0' + n++);
        }
        first.ServeQueued();
        EXPECT_EQ(handled, expected);
    }
}

TEST(ServedHostWindowTest, ASenderWakesTheWaitingThreadAndGetsItsResult) {
    Handled handled;
    ServedHostWindow window = WindowFor(handled);
    auto reply = std::async(std::launch::async,
                            [&] { return SendWindowMessage(window.Handle(), sentMessage, 41, 0); });
    // Bounded: a sender that failed to wake the wait shows as the count
    // staying at 0 after these waits.
    for (int waits = 0; waits < 20 && handled.sent == 0; ++waits) window.ServeArriving(1000);
    EXPECT_EQ(handled.sent, 1);
    EXPECT_EQ(reply.get(), 42);
}

TEST(ServedHostWindowTest, AWaitWithNothingComingEndsAtItsTime) {
    Handled handled;
    ServedHostWindow window = WindowFor(handled);
    const auto start = std::chrono::steady_clock::now();
    window.ServeArriving(50);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_TRUE(handled.posted.empty());
}

}  // namespace
}  // namespace ttx::platform
