// The host's answers to the module's requests, its notification log and its
// data thread.
#include "tests/host/host_application.h"

#include <cstring>

#include "intake/host_interface.h"
#include "platform/wire_pointer.h"
#include "tests/host/pacing_headers.h"

namespace ttx::test {
namespace {

// A PID is 13 bits; the module sets bit 15 of the request's pid field.
constexpr std::uint16_t pidMask = 0x1FFF;

}  // namespace

// The feed thread works on this object's members, and destroying a std::thread that is still
// joinable ends the program, so the thread is joined first.
HostApplication::~HostApplication() { StopFeed(); }

platform::MessageResult HostApplication::Handle(std::uint32_t message,
                                                platform::MessageParam wParam,
                                                platform::MessageParam lParam) {
    if (message == notifyMessage) {
        OnArrival(static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam));
        return 0;
    }
    if (message != WM_USER_MESSAGE) return 0;
    if (wParam == MSG_FILTER_OPEN) return OnOpen(reinterpret_cast<FilterRequest*>(lParam));
    if (wParam == MSG_FILTER_CLOSE) OnClose(static_cast<std::uint32_t>(lParam));
    if (wParam == MSG_SUBTITLE_TEXT) OnSubtitleText(reinterpret_cast<const SubtitleText*>(lParam));
    return 0;
}

void HostApplication::SetChangeListener(std::function<void()> newListener) {
    Update([&] { listener = std::move(newListener); });
}

void HostApplication::Broadcast(const Multiplex& multiplex) {
    Update([&] {
        onAir.clear();
        for (const auto& [pid, packets] : multiplex) {
            // Each list sits behind a shared pointer to const, so a feed that is still running
            // keeps its packets when the map is cleared here.
            onAir[pid] = std::make_shared<const PesList>(packets);
        }
    });
}

void HostApplication::AcceptOpens(bool accept) {
    Update([&] { acceptOpens = accept; });
}

void HostApplication::HoldFeed() {
    // A feed looks at this flag once, before its first packet. A hold set later leaves that feed
    // running and applies to the next one.
    Update([&] { feedHeld = true; });
}

void HostApplication::ReleaseFeed() {
    Update([&] { feedHeld = false; });
}

void HostApplication::OnSubtitle(SubtitleHook hook) {
    Update([&] { subtitleHook = std::move(hook); });
}

void HostApplication::StopFeed() {
    // Held through the join. The feed's own code takes only mutex, never feedMutex, so it can
    // still finish. A call from the feed's thread would have the thread join itself.
    std::lock_guard feedLock(feedMutex);
    if (!feed.joinable()) return;
    // Setting the flag through Update also wakes a feed that waits for its release or for a pacing
    // page. A data callback already under way still runs to its end before the join returns.
    Update([&] { feedStopping = true; });
    feed.join();
}

std::vector<HostMessage> HostApplication::Messages() {
    std::lock_guard lock(mutex);
    return messages;
}

std::vector<SubtitleText> HostApplication::Subtitles() {
    std::vector<SubtitleText> subtitles;
    for (const HostMessage& message : OfCode(Messages(), MSG_SUBTITLE_TEXT)) {
        subtitles.push_back(message.subtitle);
    }
    return subtitles;
}

std::vector<PageArrival> HostApplication::Arrivals() {
    std::vector<PageArrival> broadcast;
    for (const PageArrival& arrival : AllArrivals()) {
        // Code 70001 is page 700, subpage 1, so it has pacing index 100 and is left out; 88800 has
        // none and stays.
        if (!PacingIndexOf(arrival.code)) broadcast.push_back(arrival);
    }
    return broadcast;
}

std::vector<PageArrival> HostApplication::AllArrivals() {
    std::lock_guard lock(mutex);
    return arrivals;
}

bool HostApplication::FeedDrained() {
    std::lock_guard lock(mutex);
    // Both generations start at 0, so without the first test a host that never started a feed
    // would count as drained.
    return feedGeneration != 0 && drainedGeneration == feedGeneration;
}

platform::MessageResult HostApplication::OnOpen(FilterRequest* request) {
    // The old thread must be joined before StartFeed, which clears feedStopping and assigns to
    // feed; assigning over a joinable thread ends the program.
    StopFeed();
    HostMessage message;
    message.code = MSG_FILTER_OPEN;
    message.request = *request;
    std::shared_ptr<const PesList> packets;
    Update([&] {
        message.accepted = acceptOpens;
        if (message.accepted) {
            message.filterHandle = nextFilterHandle++;
            // For example, a request pid of 0x8100 looks up PID 0x0100.
            const auto found = onAir.find(static_cast<std::uint16_t>(request->pid & pidMask));
            if (found != onAir.end()) packets = found->second;
        }
        // Refused opens are logged too, with filterHandle 0. The request copy was taken earlier,
        // so it shows the handle field as the module sent it.
        messages.push_back(message);
    });
    if (!message.accepted) return 0;
    // The module sends back whatever stands here at the close.
    request->filterHandle = message.filterHandle;
    // A PID with nothing on air is still accepted and answered with 1, but no feed starts, so
    // FeedDrained goes on describing the feed before.
    if (packets) {
        const auto callback =
            reinterpret_cast<DataCallback>(platform::FromWirePointer(request->dataCallback));
        StartFeed(callback, message.filterHandle, std::move(packets));
    }
    return 1;
}

void HostApplication::OnClose(std::uint32_t filterHandle) {
    HostMessage message;
    message.code = MSG_FILTER_CLOSE;
    message.filterHandle = filterHandle;
    Update([&] { messages.push_back(message); });
    // The close is answered only after the feed's thread has ended, so no data callback of that
    // filter comes later.
    StopFeed();
}

void HostApplication::OnSubtitleText(const SubtitleText* record) {
    HostMessage message;
    message.code = MSG_SUBTITLE_TEXT;
    std::memcpy(&message.subtitle, record, sizeof message.subtitle);
    SubtitleHook hook;
    Update([&] {
        messages.push_back(message);
        hook = subtitleHook;
    });
    // The hook runs on a copy and outside the lock, so it may call Messages() or replace itself
    // without deadlock.
    if (hook) hook(record);
}

void HostApplication::OnArrival(std::uint32_t code, std::int32_t pageCount) {
    Update([&] {
        arrivals.push_back({code, pageCount});
        if (const auto index = PacingIndexOf(code)) pacingSeen.insert(*index);
    });
}

void HostApplication::Update(const std::function<void()>& change) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex);
        // change runs with the lock held and must not call anything that locks mutex again. The
        // listener is called after the unlock, so it may query the host.
        change();
        notify = listener;
    }
    changed.notify_all();
    if (notify) notify();
}

void HostApplication::StartFeed(DataCallback callback, std::uint32_t context,
                                std::shared_ptr<const PesList> packets) {
    std::lock_guard feedLock(feedMutex);
    std::uint64_t generation = 0;
    Update([&] {
        // StopFeed leaves the flag set; the new thread would quit at its first wait if it were not
        // cleared before the start.
        feedStopping = false;
        generation = ++feedGeneration;
    });
    feed = std::thread([this, callback, context, packets = std::move(packets), generation] {
        RunFeed(callback, context, *packets, generation);
    });
}

void HostApplication::RunFeed(DataCallback callback, std::uint32_t context, const PesList& packets,
                              std::uint64_t generation) {
    const auto deliver = [&](const Pes& pes) {
        callback(context, static_cast<std::int32_t>(pes.size()), pes.data());
    };
    if (!WaitForFeed([this] { return !feedHeld; })) return;
    std::uint32_t pacing = TakePacingIndex();
    deliver(PacingPes(pacing));
    std::size_t next = 0;
    // The body runs at least once, so even an empty list sends a second header, which completes
    // the first pacing page.
    do {
        // The size is tested before a packet is added, so a stretch can pass the limit by part of
        // its last packet: at 32767 bytes one more still goes out.
        for (std::size_t bytes = 0; next < packets.size() && bytes < pacingStretchBytes; ++next) {
            if (!WaitForFeed([] { return true; })) return;
            deliver(packets[next]);
            bytes += packets[next].size();
        }
        // This header completes the pacing page of the one before: once that
        // page is notified, the module has decoded the whole stretch.
        const std::uint32_t previous = pacing;
        pacing = TakePacingIndex();
        deliver(PacingPes(pacing));
        if (!WaitForFeed([&] { return pacingSeen.count(previous) != 0; })) return;
    } while (next < packets.size());
    // Reached only when every stretch was confirmed; a stopped feed returns earlier and never
    // counts as drained.
    Update([&] { drainedGeneration = generation; });
}

bool HostApplication::WaitForFeed(const std::function<bool()>& ready) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return feedStopping || ready(); });
    // A stop wins even if ready() holds at the same moment.
    return !feedStopping;
}

std::uint32_t HostApplication::TakePacingIndex() {
    std::uint32_t index = 0;
    Update([&] {
        // The counter runs on across feeds, so a new feed does not start again at index 0; after
        // 7999 comes 0.
        index = nextPacingIndex++ % pacingIndexCycle;
        // A notification of the same index from a cycle ago must not count.
        pacingSeen.erase(index);
    });
    return index;
}

std::vector<HostMessage> OfCode(const std::vector<HostMessage>& messages, std::uint32_t code) {
    std::vector<HostMessage> matching;
    for (const HostMessage& message : messages) {
        if (message.code == code) matching.push_back(message);
    }
    return matching;
}

}  // namespace ttx::test
