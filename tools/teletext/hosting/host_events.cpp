// The tool's answers to the module's requests, and what it keeps of them.
#include "tools/teletext/hosting/host_events.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace ttx::tool {

platform::MessageResult HostEvents::Handle(std::uint32_t message, platform::MessageParam wParam,
                                           platform::MessageParam lParam) {
    std::lock_guard lock(mutex);
    return HandleLocked(message, wParam, lParam);
}

void HostEvents::HandleRun(std::span<const platform::PostedWindowMessage> run) {
    // A notification's work is a few look-ups: the lock would cost as much.
    std::lock_guard lock(mutex);
    for (const platform::PostedWindowMessage& posted : run) {
        HandleLocked(posted.message, posted.wParam, posted.lParam);
    }
}

platform::MessageResult HostEvents::HandleLocked(std::uint32_t message,
                                                 platform::MessageParam wParam,
                                                 platform::MessageParam lParam) {
    if (message == notificationMessage) {
        const auto code = static_cast<std::uint32_t>(wParam);
        auto [entry, added] = arrivals.try_emplace(code);
        ArrivalRecord& record = entry->second;
        const std::uint64_t position = notifications.load(std::memory_order_relaxed);
        if (added) {
            record.arrivals.firstArrival = static_cast<std::uint32_t>(position);
            record.pageLastSubpage = &lastSubpage[static_cast<std::int32_t>(code / 100)];
        }
        ++record.arrivals.count;
        record.arrivals.lastArrival = static_cast<std::uint32_t>(position);
        *record.pageLastSubpage = static_cast<std::int32_t>(code % 100);
        if (arrivalHook && code >= 10000 && code < 90000 && watchedPages.test(code / 100 - 100)) {
            arrivalHook(code);
        }
        notifications.store(position + 1, std::memory_order_release);
        // The data thread waits for a count, not for each notification.
        if (position + 1 == awaited) arrived.notify_all();
        return 0;
    }
    if (message != WM_USER_MESSAGE) return 0;
    const auto code = static_cast<std::uint32_t>(wParam);
    if (code == MSG_FILTER_OPEN) {
        // The demultiplexer keeps the request's callback and puts its own
        // handle into the module's request.
        auto* sent = reinterpret_cast<FilterRequest*>(lParam);
        callback.store(
            reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(sent->dataCallback)));
        sent->filterHandle = toolFilterHandle;
        return 1;
    }
    if (code == MSG_FILTER_CLOSE) {
        callback.store(nullptr);
    } else if (code == MSG_SUBTITLE_TEXT && keepsSubtitles) {
        // The record is the module's: it is copied before the reply.
        SubtitleText copy;
        std::memcpy(&copy, reinterpret_cast<const void*>(lParam), sizeof copy);
        subtitles.push_back(copy);
    }
    return 0;
}

void HostEvents::WatchArrivals(const std::vector<std::int32_t>& pages, ArrivalHook hook) {
    watchedPages.reset();
    for (const std::int32_t page : pages) {
        if (page >= 100 && page <= 899) watchedPages.set(static_cast<std::size_t>(page - 100));
    }
    arrivalHook = std::move(hook);
}

bool HostEvents::WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds) {
    const auto reached = [&] { return notifications.load(std::memory_order_acquire) >= count; };
    if (reached()) return true;
    std::unique_lock lock(mutex);
    // Set under the mutex, which Handle holds when it tests it: the
    // notification that reaches the count wakes this thread.
    awaited = count;
    for (;;) {
        // The time limit finds a module that stopped notifying, not a wake-up.
        const std::uint64_t before = notifications.load(std::memory_order_relaxed);
        if (arrived.wait_for(lock, std::chrono::milliseconds(milliseconds), reached)) return true;
        if (notifications.load(std::memory_order_relaxed) == before) return false;
    }
}

StreamDataCallback HostEvents::Callback() { return callback.load(); }

std::uint64_t HostEvents::NotificationCount() const {
    return notifications.load(std::memory_order_acquire);
}

std::map<std::uint32_t, PageArrivals> HostEvents::Arrivals() {
    std::lock_guard lock(mutex);
    std::map<std::uint32_t, PageArrivals> ordered;
    for (const auto& [code, record] : arrivals) ordered.emplace(code, record.arrivals);
    return ordered;
}

std::int32_t HostEvents::LastSubpage(std::int32_t page) {
    std::lock_guard lock(mutex);
    const auto found = lastSubpage.find(page);
    return found == lastSubpage.end() ? -1 : found->second;
}

std::vector<SubtitleText> HostEvents::Subtitles() {
    std::lock_guard lock(mutex);
    return subtitles;
}

std::vector<SubtitleText> HostEvents::TakeSubtitles() {
    std::lock_guard lock(mutex);
    subtitlesTaken += subtitles.size();
    return std::exchange(subtitles, {});
}

std::size_t HostEvents::SubtitleCount() {
    std::lock_guard lock(mutex);
    return subtitlesTaken + subtitles.size();
}

}  // namespace ttx::tool
