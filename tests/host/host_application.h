// The host application as the tests play it. On the host window's thread it
// answers the module's requests (accepting or refusing a filter, and storing
// a filter handle of its own in an accepted request), keeps a copy of every
// request and subtitle record, and collects the page-arrival notifications.
// While a filter is open it delivers the PES packets of the requested PID to
// the data callback from a thread of its own, as a demultiplexer would,
// paced by the headers of pacing_headers.h.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "intake/filter_request.h"
#include "platform/window_message.h"
#include "teletext/subtitle_text.h"
#include "tests/host/broadcast_streams.h"

namespace ttx::test {

// One request of the module's, as the host handled it.
struct HostMessage {
    std::uint32_t code = 0;          // MSG_FILTER_OPEN, MSG_FILTER_CLOSE or MSG_SUBTITLE_TEXT
    FilterRequest request{};         // open: the record as the module sent it
    bool accepted = false;           // open: the host's answer
    std::uint32_t filterHandle = 0;  // open: what the host stored; close: the lParam
    SubtitleText subtitle{};         // subtitle: the record as the module sent it
};

// A page-arrival notification.
struct PageArrival {
    std::uint32_t code = 0;      // wParam: page × 100 + subpage
    std::int32_t pageCount = 0;  // lParam
};

class HostApplication {
  public:
    // The message number that the host asks the notifications to come with.
    static constexpr std::uint32_t notifyMessage = 0x8001;
    // The filter handle that the host stores for its first accepted open;
    // each further one is one more.
    static constexpr std::uint32_t firstFilterHandle = 0x5EED0001;

    HostApplication() = default;
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    // Window thread: the handler of every host window.
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam);

    // Called on whichever thread changed something, without the host's lock.
    void SetChangeListener(std::function<void()> listener);

    // Takes effect at the next accepted open.
    void Broadcast(const Multiplex& multiplex);
    // The answer to the following MSG_FILTER_OPEN requests; accepted at first.
    void AcceptOpens(bool accept);
    // While held, a feed delivers nothing, so that a test can be in place
    // before the module sees the first packet.
    void HoldFeed();
    void ReleaseFeed();

    // Runs on the window's thread inside the handler of MSG_SUBTITLE_TEXT,
    // after the record was copied, with the module's record itself: for
    // tests that act while the worker waits for the handler.
    using SubtitleHook = std::function<void(const SubtitleText* record)>;
    void OnSubtitle(SubtitleHook hook);

    // Ends the feed and waits for its thread. Not on the feed's thread.
    void StopFeed();

    std::vector<HostMessage> Messages();
    std::vector<SubtitleText> Subtitles();
    // The notifications of the broadcast's pages, pacing pages left out.
    std::vector<PageArrival> Arrivals();
    // Every notification, pacing pages included.
    std::vector<PageArrival> AllArrivals();
    // True once the last feed started has delivered every packet and the
    // module has decoded them all, and so sent every subtitle of them and
    // posted every notification.
    bool FeedDrained();

  private:
    using DataCallback = void (*)(std::uint32_t context, std::int32_t length,
                                  const std::uint8_t* data);

    platform::MessageResult OnOpen(FilterRequest* request);
    void OnClose(std::uint32_t filterHandle);
    void OnSubtitleText(const SubtitleText* record);
    void OnArrival(std::uint32_t code, std::int32_t pageCount);
    // Applies change under the host's lock, then wakes every waiter.
    void Update(const std::function<void()>& change);

    void StartFeed(DataCallback callback, std::uint32_t context,
                   std::shared_ptr<const PesList> packets);
    // Feed thread: delivers the packets a stretch at a time.
    void RunFeed(DataCallback callback, std::uint32_t context, const PesList& packets,
                 std::uint64_t generation);
    // Feed thread: false when the feed was stopped before ready() held;
    // ready is tested under the host's lock.
    bool WaitForFeed(const std::function<bool()>& ready);
    std::uint32_t TakePacingIndex();

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> listener;
    std::map<std::uint16_t, std::shared_ptr<const PesList>> onAir;
    bool acceptOpens = true;
    std::uint32_t nextFilterHandle = firstFilterHandle;
    std::vector<HostMessage> messages;
    std::vector<PageArrival> arrivals;
    SubtitleHook subtitleHook;
    bool feedHeld = false;
    bool feedStopping = false;
    std::uint64_t feedGeneration = 0;
    std::uint64_t drainedGeneration = 0;
    std::uint32_t nextPacingIndex = 0;
    std::set<std::uint32_t> pacingSeen;

    std::mutex feedMutex;  // guards feed
    std::thread feed;
};

// The messages of one code.
std::vector<HostMessage> OfCode(const std::vector<HostMessage>& messages, std::uint32_t code);

}  // namespace ttx::test
