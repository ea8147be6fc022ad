// What the module tells the tool while it plays a recording: the filter it
// registered, the page-arrival notifications and the subtitle texts. The
// tool's host window hands every message it gets to HostEvents::Handle.
#pragma once

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "intake/filter_request.h"
#include "intake/host_interface.h"
#include "platform/window_message.h"
#include "teletext/subtitle_text.h"

namespace ttx::tool {

// The message number the tool gives the module for page-arrival notifications.
inline constexpr std::uint32_t notificationMessage = 0x8000 + 0x0101;

// The filter handle the tool's demultiplexer stores in an accepted request.
inline constexpr std::uint32_t toolFilterHandle = 0x7E1E7E47;

struct PageArrivals {
    std::uint32_t count = 0;         // notifications for this page and subpage
    std::uint32_t firstArrival = 0;  // position among all notifications, from 0
    std::uint32_t lastArrival = 0;   // the same for the latest one
};

// Called on the host window's thread for each notification of a watched
// page, before the notification is counted, with its page × 100 + subpage.
using ArrivalHook = std::function<void(std::uint32_t code)>;

class HostEvents {
  public:
    // Before the channel is set: hook is called for every notification of
    // the pages, so that the host can fetch a page as it arrived while the
    // pacing keeps the module from storing it again (see Pacer::Hold). The
    // hook must not call back into these events.
    void WatchArrivals(const std::vector<std::int32_t>& pages, ArrivalHook hook);
    // Before the channel is set: whether the subtitle texts the module sends
    // are kept for Subtitles (by default they are). A host that reads its
    // subtitles from the page on screen keeps none, so that a long run
    // does not grow with them.
    void KeepSubtitleTexts(bool keep) { keepsSubtitles = keep; }

    // The host window's thread: takes one message; the result goes back to
    // the module for a sent request.
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam);
    // The host window's thread: takes a run of posted messages as Handle
    // takes each, under one lock.
    void HandleRun(std::span<const platform::PostedWindowMessage> run);

    // Waits until count notifications have arrived, or until a period of
    // milliseconds has passed without a new one. True when they all arrived.
    bool WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds);

    // The data callback of the last accepted filter request, or null while
    // no filter is registered.
    StreamDataCallback Callback();

    // Any thread, without the lock: the data thread asks it for every batch.
    std::uint64_t NotificationCount() const;
    // By page × 100 + subpage.
    std::map<std::uint32_t, PageArrivals> Arrivals();
    // The subpage that arrived last for a page, or -1 when none did.
    std::int32_t LastSubpage(std::int32_t page);
    // The subtitle texts kept, after those TakeSubtitles took.
    std::vector<SubtitleText> Subtitles();
    // For a live run: the texts kept since the last take, given once, so
    // that the run does not grow with them.
    std::vector<SubtitleText> TakeSubtitles();
    // How many texts came, those taken too.
    std::size_t SubtitleCount();

  private:
    // With the mutex held: Handle's work.
    platform::MessageResult HandleLocked(std::uint32_t message, platform::MessageParam wParam,
                                         platform::MessageParam lParam);

    std::mutex mutex;
    std::condition_variable arrived;
    // Read for every PES: kept apart from the mutex that each notification takes.
    std::atomic<StreamDataCallback> callback{nullptr};
    // Changes under the mutex; read without it by the data thread.
    std::atomic<std::uint64_t> notifications{0};
    std::uint64_t awaited = 0;  // the count that the data thread waits for
    // A subpage's arrivals, and its page's entry in lastSubpage, which a
    // rehash leaves in place: one look-up per notification finds both.
    struct ArrivalRecord {
        PageArrivals arrivals;
        std::int32_t* pageLastSubpage = nullptr;
    };
    // Looked up for every notification: hashed, and ordered only when asked.
    std::unordered_map<std::uint32_t, ArrivalRecord> arrivals;
    std::unordered_map<std::int32_t, std::int32_t> lastSubpage;
    std::vector<SubtitleText> subtitles;
    std::size_t subtitlesTaken = 0;
    bool keepsSubtitles = true;
    std::bitset<900> watchedPages;  // by page number less 100
    ArrivalHook arrivalHook;
};

}  // namespace ttx::tool
