// Channel changes and closes while the host's data thread feeds packets at
// full speed: no page of the previous channel is found once the next channel
// is set, and nothing races (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/support/host_window_thread.h"
#include "tests/support/test_module_values.h"
#include "tests/teletext/parser_harness.h"

namespace ttx {
namespace {

using test::Header;
using test::HostWindowThread;

// Ten pages of one magazine, sent again and again: magazine 1 on PID 101,
// magazine 2 on PID 102.
std::vector<std::vector<std::uint8_t>> ChannelStream(int magazine) {
    std::vector<std::vector<std::uint8_t>> stream;
    for (int units = 0; units < 10; ++units) {
        encoder::PageBuilder page(static_cast<std::uint16_t>(magazine << 8 | units));
        page.Row(1, "CHANNEL " + std::to_string(magazine));
        for (auto& pes : page.Pes(90000)) stream.push_back(std::move(pes));
    }
    return stream;
}

// Plays the host's demultiplexer: feeds the PID whose filter is open, and
// stops feeding before it answers the close of that filter.
class FeedingHost {
  public:
    FeedingHost()
        : window(
              [this](std::uint32_t message, platform::MessageParam wParam,
                     platform::MessageParam lParam) { return Handle(message, wParam, lParam); }) {
        streams[0] = ChannelStream(1);
        streams[1] = ChannelStream(2);
        values.hostWindow = window.Handle();
        feeder = std::thread([this] { Feed(); });
    }
    ~FeedingHost() {
        running = false;
        feeder.join();
    }
    platform::WindowHandle Window() const { return window.Handle(); }
    std::int64_t Delivered() const { return delivered.load(); }

    test::TestModuleValues values;

  private:
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam) {
        if (message != WM_USER_MESSAGE) return 0;
        std::lock_guard lock(feeding);
        if (wParam == MSG_FILTER_OPEN) {
            const auto* request = reinterpret_cast<const FilterRequest*>(lParam);
            callback = reinterpret_cast<StreamDataCallback>(
                platform::FromWirePointer(request->dataCallback));
            pid = request->pid & 0x7FFF;
            return 1;
        }
        if (wParam == MSG_FILTER_CLOSE) pid = 0;
        return 0;
    }

    void Feed() {
        std::size_t next = 0;
        while (running) {
            std::lock_guard lock(feeding);
            if (pid == 0) continue;
            const auto& stream = streams[pid == 101 ? 0 : 1];
            const auto& pes = stream[next++ % stream.size()];
            callback(0, static_cast<std::int32_t>(pes.size()), pes.data());
            ++delivered;
        }
    }

    std::vector<std::vector<std::uint8_t>> streams[2];
    std::mutex feeding;  // held by the feeder for each packet it delivers
    std::uint32_t pid = 0;
    StreamDataCallback callback = nullptr;
    std::atomic<bool> running{true};
    std::atomic<std::int64_t> delivered{0};
    std::thread feeder;
    HostWindowThread window;
};

TEST(ChannelChangeTest, NoPageOfThePreviousChannelOutlivesTheChange) {
    FeedingHost host;
    TeletextParser parser(host.values);
    parser.SetPageCharset(CharTableFor(0));
    parser.SetNotification(host.Window(), test::notifyCode);

    std::uint16_t cells[1200];
    int pagesSeen = 0;
    for (int change = 0; change < 200; ++change) {
        const int magazine = 1 + change % 2;
        const int previous = 3 - magazine;
        parser.ClearChannel();
        if (change % 7 == 6) {
            parser.CloseFilter();
        } else {
            parser.SetChannel(100 + static_cast<std::uint32_t>(magazine), 0, "eng");
        }
        for (int units = 0; units < 10; ++units) {
            ASSERT_FALSE(parser.RenderPage(previous * 100 + units, 0, cells)) << change;
            if (parser.RenderPage(magazine * 100 + units, 0, cells)) {
                ++pagesSeen;
                ASSERT_EQ(cells[40 + 8], '0' + magazine);
            }
        }
    }
    parser.CloseFilter();
    EXPECT_GT(host.Delivered(), 0);
    RecordProperty("pagesSeen", pagesSeen);
}

}  // namespace
}  // namespace ttx
