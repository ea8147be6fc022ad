// The pacer's budget, its waits for notifications and its deliveries. It
// hands the module its records in batches, each block of the recording at
// once, so that the module's worker wakes once for many records, and waits
// only when the ring has no room for what it holds.
#include "tools/teletext/playback/pacer.h"

#include <algorithm>

#include "intake/stream_filter_client.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t ringRecordHeader = Pacer::ringRecordHeader;
// Besides its records the ring counts as used the tail it skips before
// wrapping, which is shorter than the largest record and its header.
constexpr std::uint64_t ringTailMost = ringRecordHeader + filterMaxRecord - 1;
// The fill at which the ring refuses a record.
constexpr std::uint64_t ringFillRefused = (dropThresholdPercent + 1) * (filterRingSize / 100);
// The most that may be in flight, the record about to go included, for the
// ring to take it surely: below the refusing fill with the tail, and short
// of the wrap that would bring the writer onto a reader at the ring's start.
constexpr std::uint64_t ringRoomLimit = ringFillRefused - 1 - ringTailMost;
static_assert(ringRoomLimit <= filterRingSize - ringRecordHeader - filterMaxRecord);
// What the pacer lets be in flight while records that complete pages are
// among them: less than the ring takes, so that a record that completes
// no page may still follow when nothing in flight will be acknowledged.
constexpr std::uint64_t bytesInFlightBudget = 80000;
static_assert(bytesInFlightBudget <= ringRoomLimit);
// Records held back beyond this wait for room in the ring. The data thread
// reads on while the worker decodes, up to two rings' worth: further ahead,
// what it holds is only copied forward again as the ring takes it, and a
// recording played with a demultiplexing thread is read ahead there.
constexpr std::uint64_t heldBytesLimit = 2 * bytesInFlightBudget;
// A recording read as fast as it goes wakes a worker that has taken all it
// was given for no less than this: a wake costs more than the work of a
// block, and the worker decodes faster than the data thread reads
// (docs/performance.md, "Threads of a recording").
constexpr std::uint64_t wakeBatchBytes = 64 << 10;
// How long the module may go without a notification it owes.
constexpr std::uint32_t catchUpTimeoutMs = 5000;

}  // namespace

Pacer::Pacer(PacedModule& paced) : module(paced), notificationBase(paced.NotificationCount()) {}

void Pacer::Deliver(bool finish) {
    module.ServeWindow();
    if (!finish && WorkerIdle() && heldBytes < wakeBatchBytes) return;
    DeliverWhileRoom();
    while (!held.Empty() && (finish || heldBytes > heldBytesLimit)) {
        MakeRoom(ringRecordHeader + held.Front().bytes.size());
        DeliverWhileRoom();
    }
}

void Pacer::CatchUp() {
    Deliver(true);
    if (!module.WaitForNotifications(notificationBase + expected, catchUpTimeoutMs)) {
        caughtUp = false;
    }
    Forget(inFlight.end());
}

std::uint64_t Pacer::Arrived() const { return module.NotificationCount() - notificationBase; }

std::uint64_t Pacer::LostAsArrivalsShow() const {
    const std::uint64_t arrived = Arrived();
    if (arrived >= expected || mostPagesOfOne == 0) return 0;
    return (expected - arrived + mostPagesOfOne - 1) / mostPagesOfOne;
}

// For a recording read as fast as it goes: whether the worker has been seen
// to take every record that completes a page, so that the next delivery
// wakes it and had better be worth the wake.
bool Pacer::WorkerIdle() {
    if (!module.ServesWindowHere()) return false;
    Acknowledge();
    return std::none_of(inFlight.begin(), inFlight.end(),
                        [](const Record& record) { return record.completes; });
}

void Pacer::DeliverWhileRoom() {
    while (!held.Empty()) {
        const HeldRecord& record = held.Front();
        if (!HasRoom(ringRecordHeader + record.bytes.size())) break;
        Send(record, true);
    }
}

// Without waiting: whether `more` bytes fit the budget, once the records
// the module has acknowledged are forgotten.
bool Pacer::HasRoom(std::uint64_t more) {
    if (inFlightBytes + more <= bytesInFlightBudget) return true;
    Acknowledge();
    return inFlight.empty() || inFlightBytes + more <= bytesInFlightBudget;
}

// Forgets the records that the notifications so far show taken.
void Pacer::Acknowledge() {
    const std::uint64_t arrived = Arrived();
    auto acknowledged = inFlight.begin();
    while (acknowledged != inFlight.end() && acknowledged->notificationsAfter <= arrived) {
        ++acknowledged;
    }
    // A record that completes no page is taken when a later one is.
    while (acknowledged != inFlight.begin() && !(acknowledged - 1)->completes) --acknowledged;
    Forget(acknowledged);
}

// Waits for room for `more` bytes: for the notifications of the oldest
// record whose end leaves room enough, else of the newest record that a
// notification acknowledges. When nothing in flight completes a page, no
// notification would come: more records go first.
void Pacer::MakeRoom(std::uint64_t more) {
    auto acknowledged = inFlight.end();
    std::uint64_t left = inFlightBytes;
    for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
        left -= it->bytes;
        if (!it->completes) continue;
        acknowledged = it;
        if (left + more <= bytesInFlightBudget) break;
    }
    if (acknowledged == inFlight.end()) {
        DeliverUntilOneCompletes();
        return;
    }
    if (!module.WaitForNotifications(notificationBase + acknowledged->notificationsAfter,
                                     catchUpTimeoutMs)) {
        caughtUp = false;
    }
    Forget(acknowledged + 1);
}

// Nothing in flight completes a page: the records held go on, beyond the
// budget, up to and including one that completes a page, whose
// notification will then show them all taken. Past what the ring surely
// takes, a record may be refused; where the module shows its refusals, a
// refused record goes again.
void Pacer::DeliverUntilOneCompletes() {
    while (!held.Empty()) {
        const HeldRecord& record = held.Front();
        const bool completes = record.foreseen.pages > 0;
        Send(record, inFlightBytes + ringRecordHeader + record.bytes.size() <= ringRoomLimit);
        if (completes) return;
    }
}

void Pacer::Send(const HeldRecord& record, bool surely) {
    if (record.foreseen.awaited) AwaitLastArrivals();
    const std::uint64_t size = ringRecordHeader + record.bytes.size();
    if (surely) {
        module.Deliver(record.bytes);
    } else {
        // Each refusal has slowed this thread in the module; the worker may
        // be waiting for this thread to answer its subtitle text.
        while (!module.DeliverUnlessRefused(record.bytes)) {
            ++redelivered;
            module.ServeWindow();
        }
    }
    const std::uint32_t pages = record.foreseen.pages;
    expected += pages;
    if (record.foreseen.awaited) awaitedAfter = expected;
    mostPagesOfOne = std::max(mostPagesOfOne, pages);
    inFlight.push_back({size, expected, pages > 0});
    inFlightBytes += size;
    heldBytes -= size;
    held.PopFront();
}

void Pacer::AwaitLastArrivals() {
    if (Arrived() >= awaitedAfter) return;
    if (!module.WaitForNotifications(notificationBase + awaitedAfter, catchUpTimeoutMs)) {
        caughtUp = false;
    }
}

void Pacer::Forget(std::deque<Record>::iterator end) {
    for (auto it = inFlight.begin(); it != end; ++it) inFlightBytes -= it->bytes;
    inFlight.erase(inFlight.begin(), end);
}

}  // namespace ttx::tool
