// The tool's answers to the module's requests, and what it keeps of them.
#include "tools/teletext/host_events.h"

#include <chrono>
#include <cstring>

namespace ttx::tool {

// Takes the module's messages, counts page notifications, and keeps its filter request and
// subtitle texts for other threads to read. One mutex guards all this state, and the getters
// return copies, so a caller's result does not change as messages arrive. A waiting thread is
// woken by each notification.
platform::MessageResult HostEvents::Handle(std::uint32_t message, platform::MessageParam wParam,
                                           platform::MessageParam lParam) {
    std::lock_guard lock(mutex);
    if (message == notificationMessage) {
        const auto code = static_cast<std::uint32_t>(wParam);
        auto [entry, added] = arrivals.try_emplace(code);
        // Taken before the counter goes up, so the very first notification has position 0.
        if (added) entry->second.firstArrival = static_cast<std::uint32_t>(notifications);
        ++entry->second.count;
        // The code is page × 100 + subpage: 10003 is page 100, subpage 3.
        lastSubpage[static_cast<std::int32_t>(code / 100)] = static_cast<std::int32_t>(code % 100);
        ++notifications;
        arrived.notify_all();
        return 0;
    }
    if (message != WM_USER_MESSAGE) return 0;
    const auto code = static_cast<std::uint32_t>(wParam);
    requestCodes.push_back(code);
    if (code == MSG_FILTER_OPEN) {
        // The demultiplexer keeps a copy of the request and puts its own
        // handle into the module's.
        auto* sent = reinterpret_cast<FilterRequest*>(lParam);
        // Copied before the handle is written, so the kept request holds what the module sent.
        std::memcpy(&request, sent, sizeof request);
        sent->filterHandle = toolFilterHandle;
        filterOpen = true;
        return 1;
    }
    if (code == MSG_FILTER_CLOSE) {
        filterOpen = false;
    } else if (code == MSG_SUBTITLE_TEXT) {
        // The record is the module's: it is copied before the reply.
        SubtitleText copy;
        std::memcpy(&copy, reinterpret_cast<const void*>(lParam), sizeof copy);
        subtitles.push_back(copy);
    }
    return 0;
}

// The time limit applies to each gap between notifications, not to the whole wait: with 500 ms, a
// steady stream can keep this waiting far longer.
bool HostEvents::WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds) {
    std::unique_lock lock(mutex);
    for (;;) {
        if (notifications >= count) return true;
        const std::uint64_t before = notifications;
        arrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [&] { return notifications != before; });
        // Nothing new came within the period, so the wait gives up.
        if (notifications == before) return false;
    }
}

StreamDataCallback HostEvents::Callback() {
    std::lock_guard lock(mutex);
    // Closing the filter only clears the flag; the old request stays stored, and this test keeps
    // its callback from being given out.
    if (!filterOpen) return nullptr;
    return reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request.dataCallback));
}

std::uint64_t HostEvents::NotificationCount() {
    std::lock_guard lock(mutex);
    return notifications;
}

std::map<std::uint32_t, PageArrivals> HostEvents::Arrivals() {
    std::lock_guard lock(mutex);
    return arrivals;
}

std::int32_t HostEvents::LastSubpage(std::int32_t page) {
    std::lock_guard lock(mutex);
    const auto found = lastSubpage.find(page);
    // Subpage 0 is a valid answer, so a page that never arrived gives -1.
    return found == lastSubpage.end() ? -1 : found->second;
}

std::vector<SubtitleText> HostEvents::Subtitles() {
    std::lock_guard lock(mutex);
    return subtitles;
}

std::vector<std::uint32_t> HostEvents::RequestCodes() {
    std::lock_guard lock(mutex);
    return requestCodes;
}

}  // namespace ttx::tool
