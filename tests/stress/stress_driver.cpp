// The stress test's operations and their checks.
#include "tests/stress/stress_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "host/module_records.h"
#include "teletext/page_record.h"

namespace ttx::test {
namespace {

// Each step draws one operation, calls the module's export for it and checks the answer against
// what the driver knows: the channel set up, the host's registration and the character table in
// use. Pages found by Fetch are collected, and EndEpoch checks them against the host's
// notifications once an export has ended the worker that announced them. So ChangeChannel,
// CloseChannel and Stop call the export first, then EndEpoch, and only then move the driver's own
// state on. ChannelRecord lays out the bytes given to Module_SetChannel, zeros but for the PID
// when there is no channel.
std::vector<std::uint8_t> ChannelRecord(std::uint32_t pid, const StressChannel* channel) {
    std::vector<std::uint8_t> record(channel_info::minimumSize, 0);
    std::memcpy(record.data() + channel_info::teletextPid, &pid, sizeof pid);
    if (channel != nullptr) {
        std::memcpy(record.data() + channel_info::language, channel->language.data(),
                    std::min<std::size_t>(channel->language.size(), 3));
        record[channel_info::subtitlePageBcd] = channel->subtitlePageBcd;
        record[channel_info::subtitleMagazine] = channel->subtitleMagazine;
        record[channel_info::teletextType] = channel->teletextType;
    }
    return record;
}

}  // namespace

// Both references are kept, and current points into the channel list, so host and list must
// outlive the driver and the list must not change.
StressDriver::StressDriver(StressHost& stressHost, const std::vector<StressChannel>& playable,
                           std::uint32_t seed)
    : host(stressHost), channels(playable), random(seed) {
    pageTable = Module_Teletext_Parser_Enable(host.NotifyWindow(0), stressNotifyMessage, 0);
}

// The bounds are inclusive, so Draw(3) gives 0, 1 or 2; below must be at least 1, as 0 - 1 would
// wrap to the largest size.
std::size_t StressDriver::Draw(std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
}

void StressDriver::Step() {
    // Fetches dominate, as a host that shows pages does; the rest change
    // what the module does underneath them.
    const std::size_t draw = Draw(100);
    // Of the draws 0 to 99, 0 to 2 change the channel, 3 closes it, 4 stops, 5 to 7 enable, 8 and
    // 9 call CheckSubInfo and the other 90 fetch.
    if (draw < 3) {
        ChangeChannel();
    } else if (draw < 4) {
        CloseChannel();
    } else if (draw < 5) {
        Stop();
    } else if (draw < 8) {
        Enable();
    } else if (draw < 10) {
        CheckSubInfo();
    } else {
        Fetch();
    }
    TakeHostProblems();
    // Counted last, so that a step that hangs in an export or a check leaves the watchdog's number
    // unchanged.
    ++progress;
}

void StressDriver::Finish() {
    Stop();
    TakeHostProblems();
}

void StressDriver::ChangeChannel() {
    const StressChannel& channel = channels[Draw(channels.size())];
    const bool accept = Draw(6) != 0;
    // The answer must be set before the export that leads to the open request; one change in six
    // is refused.
    host.AcceptNextOpen(accept);
    const std::vector<std::uint8_t> record = ChannelRecord(channel.pid, &channel);
    EXPECT_TRUE(Module_SetChannel(record.data()));
    // Checks the old channel's fetches, so it must come before epoch takes the new number.
    EndEpoch();
    current = &channel;
    epoch = host.Epoch();
    EXPECT_EQ(host.Registered(), accept);
    ++counts.channelChanges;
    if (!accept) ++counts.refusedOpens;
}

void StressDriver::CloseChannel() {
    const std::vector<std::uint8_t> record = ChannelRecord(16, nullptr);
    EXPECT_TRUE(Module_SetChannel(Draw(2) == 0 ? nullptr : record.data()));
    EndEpoch();
    current = nullptr;
    EXPECT_FALSE(host.Registered());
    ++counts.closes;
}

void StressDriver::Stop() {
    EXPECT_TRUE(Module_Stop());
    EndEpoch();
    current = nullptr;
    EXPECT_FALSE(host.Registered());
    // The stop gives back the store, the ring and the record buffer.
    EXPECT_EQ(Parser().PageCapacity(), 0);
    EXPECT_EQ(Parser().FillPercent(), 0);
    ++counts.stops;
}

void StressDriver::Enable() {
    const std::size_t which = Draw(notifyWindowCount + 1);
    const platform::WindowHandle window = which == notifyWindowCount ? 0 : host.NotifyWindow(which);
    pageTable = Module_Teletext_Parser_Enable(window, stressNotifyMessage,
                                              static_cast<std::int32_t>(Draw(16)));
    EXPECT_NE(pageTable, nullptr);
    ++counts.enables;
}

void StressDriver::Fetch() {
    std::uint32_t code;
    if (current != nullptr && !current->pageCodes.empty() && Draw(5) != 0) {
        const std::vector<std::uint32_t>& codes = current->pageCodes;
        code = codes[Draw(codes.size())];
    } else {
        // Draws of 88 and 1 give 18801, page 188 subpage 1. The channel need not have such a page,
        // and not finding it is no failure.
        code = static_cast<std::uint32_t>((100 + Draw(800)) * 100 + Draw(3));
    }
    std::uint16_t cells[pageRows * rowColumns];
    const bool found = Module_Teletext_Parser_GetPage(static_cast<std::int32_t>(code / 100),
                                                      static_cast<std::int32_t>(code % 100), cells);
    ++counts.fetches;
    if (!found) return;
    ++counts.pagesFound;
    ASSERT_NE(current, nullptr) << "page " << code << " found with no channel set up";
    ASSERT_TRUE(host.Registered()) << "page " << code << " found with the filter refused";
    const StressChannel& channel = *current;
    EXPECT_TRUE(std::binary_search(channel.pageCodes.begin(), channel.pageCodes.end(), code))
        << "page " << code << " is not one of channel " << channel.name;
    // The tags as the table in use renders them: options with other
    // alphabets give their letters other cells.
    const std::u16string row1(cells + rowColumns, cells + 2 * rowColumns);
    for (const StressChannel& other : channels) {
        if (other.tag.empty()) continue;
        std::u16string tag;
        for (const char c : other.tag) tag += (*pageTable)[static_cast<std::uint8_t>(c)];
        // The channel's own tag must be in row 1 and the others' must not; on a channel without a
        // tag, only the absence is checked.
        EXPECT_EQ(row1.find(tag) != std::u16string::npos, &other == &channel)
            << "page " << code << " on channel " << channel.name << " and the tag of "
            << other.name;
    }
    // The notification is posted and may still be on its way, so the code is kept for EndEpoch.
    fetched.push_back(code);
}

void StressDriver::CheckSubInfo() {
    ModuleSubInfo info{};
    info.size = sizeof info;
    EXPECT_TRUE(Module_GetSubInfo(&info));
    EXPECT_EQ(info.filterActive != 0, host.Registered());
    ++counts.subInfos;
}

void StressDriver::EndEpoch() {
    host.SyncNotifications();
    for (const std::uint32_t code : fetched) {
        EXPECT_TRUE(host.Notified(epoch, code))
            << "page " << code << " fetched but never announced on its channel";
    }
    counts.fetchesChecked += static_cast<std::int64_t>(fetched.size());
    fetched.clear();
}

void StressDriver::TakeHostProblems() {
    for (const std::string& problem : host.TakeProblems()) ADD_FAILURE() << problem;
}

}  // namespace ttx::test
