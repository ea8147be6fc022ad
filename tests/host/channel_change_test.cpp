// Channel changes as the host sees them: which channels open a filter, the
// order of the requests and the filter handles they carry, and the subtitle
// page that the channel's descriptor fields name.
#include <optional>
#include <string>
#include <vector>

#include "intake/host_interface.h"
#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

// A request as a test expects it: its code and, for an open, the pid field.
struct Expected {
    std::uint32_t code;
    // The low 16 bits of the channel's PID with 0x8000 set: 0x12345 leaves 0x2345 and so gives
    // 0xA345. It is compared for opens alone; a close leaves it 0.
    std::uint16_t pid = 0;
};

void ExpectRequests(const std::vector<HostMessage>& messages, std::size_t from,
                    const std::vector<Expected>& expected) {
    // `from` is the message count before the step, so a missing or extra request fails here,
    // before the loop could index past the end. The assertion leaves this helper, not the test
    // that called it.
    ASSERT_EQ(messages.size(), from + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[from + i].code, expected[i].code);
        if (expected[i].code == MSG_FILTER_OPEN) {
            EXPECT_EQ(messages[from + i].request.pid, expected[i].pid);
        }
    }
}

TEST_F(ContractTest, OnlyAPidAbove16OpensAFilter) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> pid;  // nothing: a null ChannelInfo
        std::vector<Expected> after;       // after the close of the open filter
        std::uint8_t filterActive;
    };
    // The low 16 bits of 0x80000000 are zero, so its open carries just 0x8000. Read as a signed
    // number it would be negative and fail the comparison with 16.
    const Case cases[] = {
        {"null channel", std::nullopt, {}, 0},
        {"PID 16", 16, {}, 0},
        {"PID 17", 17, {{MSG_FILTER_OPEN, 0x8011}}, 1},
        {"PID above 16 bits", 0x00012345, {{MSG_FILTER_OPEN, 0xA345}}, 1},
        {"PID compared unsigned", 0x80000000, {{MSG_FILTER_OPEN, 0x8000}}, 1},
    };
    ASSERT_TRUE(session.Handshake());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.SetChannel({.pid = 0x42C});
        // Counted after the channel on 0x42C has opened its filter, so that this open is not among
        // the compared requests and each case has a filter to close.
        const std::size_t before = session.host.Messages().size();
        if (c.pid) {
            session.SetChannel({.pid = *c.pid});
        } else {
            session.SetNoChannel();
        }
        std::vector<Expected> expected = {{MSG_FILTER_CLOSE}};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        ExpectRequests(session.host.Messages(), before, expected);
        EXPECT_EQ(session.FilterActive(), c.filterActive);
        session.Stop();
    }
}

TEST_F(ContractTest, ClosesComeBeforeOpensAndCarryTheHostsHandle) {
    enum class Action { channel, noChannel, stop };
    struct Step {
        const char* name;
        Action action;
        std::uint32_t pid;
        bool accept;
        std::vector<Expected> requests;
    };
    // Each step starts from the filter state that the one before it left, so the order matters.
    // The refused open of 0x300 leaves nothing to close, which is why 0x400 expects an open alone.
    const Step steps[] = {
        {"first channel", Action::channel, 0x100, true, {{MSG_FILTER_OPEN, 0x8100}}},
        {"change", Action::channel, 0x200, true, {{MSG_FILTER_CLOSE}, {MSG_FILTER_OPEN, 0x8200}}},
        {"change, refused",
         Action::channel,
         0x300,
         false,
         {{MSG_FILTER_CLOSE}, {MSG_FILTER_OPEN, 0x8300}}},
        {"change after a refusal", Action::channel, 0x400, true, {{MSG_FILTER_OPEN, 0x8400}}},
        {"stop", Action::stop, 0, true, {{MSG_FILTER_CLOSE}}},
        {"second stop", Action::stop, 0, true, {}},
        {"no channel after a stop", Action::noChannel, 0, true, {}},
        {"channel after a stop", Action::channel, 0x500, true, {{MSG_FILTER_OPEN, 0x8500}}},
        {"no channel", Action::noChannel, 0, true, {{MSG_FILTER_CLOSE}}},
    };
    ASSERT_TRUE(session.Handshake());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Set before the action, because the host answers the open while the channel is being set.
        session.host.AcceptOpens(step.accept);
        const std::size_t before = session.host.Messages().size();
        switch (step.action) {
            case Action::channel:
                session.SetChannel({.pid = step.pid});
                break;
            case Action::noChannel:
                session.SetNoChannel();
                break;
            case Action::stop:
                session.Stop();
                break;
        }
        ExpectRequests(session.host.Messages(), before, step.requests);
    }

    // Each open carries 0 where the host keeps its handle, even after the
    // host stored one there; each close carries the handle that the host
    // stored at the accepted open before it.
    std::optional<std::uint32_t> stored;
    // Goes through the requests of all steps together. The refused open of 0x300 leaves `stored`
    // empty, and the reset after a close makes a second close for the same open fail.
    for (const HostMessage& message : session.host.Messages()) {
        if (message.code == MSG_FILTER_OPEN) {
            EXPECT_EQ(message.request.filterHandle, 0u);
            if (message.accepted) stored = message.filterHandle;
        } else {
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(message.filterHandle, *stored);
            stored.reset();
        }
    }
}

TEST_F(ContractTest, SubtitlesComeFromThePageTheDescriptorNames) {
    struct Case {
        const char* name;
        std::uint8_t teletextType, pageBcd, magazine;
        int page;  // whose subtitle arrives; 0: none
    };
    // Magazine 8 with page byte 0x0A gives 8 * 100 + 0 * 10 + 10 = 810, the number of page 0x810
    // in the stream. The last two cases name pages 888 and 101, which are on air, so an empty
    // result comes from the type and not from a missing page.
    const Case cases[] = {
        {"type 2, 0x88, magazine 0 stands for 8", 2, 0x88, 0, 888},
        {"type 2, 0x88, magazine 8", 2, 0x88, 8, 888},
        {"type 2, 0x01, magazine 1", 2, 0x01, 1, 101},
        {"a digit above 9 taken as it is", 2, 0x0A, 8, 810},
        {"type 5, a teletext page", 5, 0x88, 0, 0},
        {"type 1, the initial page", 1, 0x01, 1, 0},
    };
    ASSERT_TRUE(session.Handshake());
    // Notifications only tell when the stream has been decoded to its end.
    session.EnableNotifications();
    // The stream carries each page once, yet the first two cases both expect page 888: every
    // channel set below receives it anew.
    session.host.Broadcast({{servicePid, SubtitlePageStream()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the channel is set, since subtitles can arrive from then on.
        const std::size_t before = session.host.Subtitles().size();
        session.SetChannel({.pid = servicePid,
                            .teletextType = c.teletextType,
                            .pageBcd = c.pageBcd,
                            .magazine = c.magazine});
        // Without this wait, the two cases that expect nothing could pass merely because decoding
        // had not got that far.
        session.WaitForDrain();

        std::vector<std::u16string> lines;
        const std::vector<SubtitleText> subtitles = session.host.Subtitles();
        for (std::size_t i = before; i < subtitles.size(); ++i) {
            lines.push_back(Line(subtitles[i], 0));
        }
        std::vector<std::u16string> expected;
        if (c.page != 0) expected.push_back(LineOf(SubtitlePageText(c.page)));
        // Comparing whole lists also catches a repeated subtitle or one from another page of the
        // stream.
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
}  // namespace ttx::test
