// Channel changes and closes while the host's data thread feeds packets at
// full speed: no page of the previous channel is found once the next channel
// is set, and nothing races (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "intake/filter_request.h"
#include "intake/host_interface.h"
#include "tests/parser/parser_harness.h"
#include "tests/support/demultiplexer.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_module_values.h"

namespace ttx {
namespace {

using test::Header;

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
    FeedingHost() {
        streams[0] = ChannelStream(1);
        streams[1] = ChannelStream(2);
        values.hostWindow = host.HostWindow();
    }
    platform::WindowHandle NotifyWindow() const { return host.NotifyWindow(); }
    std::uint32_t NotifyMessage() const { return host.NotifyMessage(); }
    std::int64_t Delivered() const { return demultiplexer.Delivered(); }

    test::TestModuleValues values;

  private:
    void Opened(const FilterRequest& request) {
        const std::uint32_t pid = request.pid & 0x7FFF;
        demultiplexer.Open(
            &streams[pid == 101 ? 0 : 1],
            reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request.dataCallback)));
    }

    std::vector<std::vector<std::uint8_t>> streams[2];
    test::Demultiplexer demultiplexer;
    test::RecordingHost host{{.keepRecords = false,
                              .hooks = {.onOpen = [this](const FilterRequest& request,
                                                         std::uint32_t, bool) { Opened(request); },
                                        .onClose = [this] { demultiplexer.Close(); }}}};
};

TEST(ChannelChangeTest, NoPageOfThePreviousChannelOutlivesTheChange) {
    FeedingHost host;
    TeletextParser parser(host.values);
    parser.SetPageCharset(CharTableFor(0));
    parser.SetNotification(host.NotifyWindow(), host.NotifyMessage());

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
