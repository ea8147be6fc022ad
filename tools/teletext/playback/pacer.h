// The pacing of a stream played through the module as fast as it goes. The
// module's ring holds 100000 bytes and refuses a record above 97 percent;
// what the module shows the host of its progress is the page-arrival
// notification, posted as its worker decodes the record that completes the
// page, after it has taken that record and every earlier one out of the
// ring. So the pacer counts a record as taken only once a notification of
// it or of a later record has arrived, and lets no more be in flight than
// the ring surely takes, but for a run longer than the ring that completes
// no page, where it watches for the module's refusals as far as it shows
// them.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "intake/ring_record.h"
#include "tools/teletext/playback/held_records.h"

namespace ttx::tool {

// What the pacer needs of the module's host; a test stands in a module
// whose worker it runs step by step. The data thread calls every operation.
class PacedModule {
  public:
    virtual ~PacedModule() = default;
    // Hands one record, which the ring surely takes, to the module's data
    // callback.
    virtual void Deliver(std::span<const std::uint8_t> record) = 0;
    // The same for a record that the ring may refuse. False when the module
    // is seen to have refused it for want of room, so that it may come
    // again; true when the module took it, or shows no refusals.
    virtual bool DeliverUnlessRefused(std::span<const std::uint8_t> record) = 0;
    // The page-arrival notifications that have arrived so far.
    virtual std::uint64_t NotificationCount() = 0;
    // Waits until count notifications have arrived, or until milliseconds
    // pass without a new one. True when they all arrived.
    virtual bool WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds) = 0;
    // Handles what the module sent and posted to a window that the calling
    // thread serves; nothing for a window on a thread of its own.
    virtual void ServeWindow() = 0;
    virtual bool ServesWindowHere() const = 0;
};

class Pacer {
  public:
    // What a record takes in the module's ring besides its bytes: a tag and a length.
    static constexpr std::uint64_t ringRecordHeader = RingRecord::headerSize;

    // Notifications that arrived before the pacer was made are none of its own.
    explicit Pacer(PacedModule& module);

    // A record from the demultiplexer, held until the end of its block, with
    // what the completion model foresaw of it. In place: the caller keeps it
    // as it is until Deliver(true) has returned. A record that completes the
    // awaited page goes to the module only once the arrivals of the last one
    // that did have been handled, so that the host fetches each completion
    // of that page before the module stores the next over it.
    void Hold(std::span<const std::uint8_t> record, Foreseen foreseen, bool inPlace) {
        if (inPlace) {
            held.Refer(record, foreseen);
        } else {
            held.Push(record, foreseen);
        }
        heldBytes += ringRecordHeader + record.size();
    }

    // At the end of a block: hands the module every held record that fits
    // the budget, and when what is still held exceeds its limit, or finish
    // is set, waits for room for the rest.
    void Deliver(bool finish);

    // At the end: delivers what is held and waits for every notification
    // the stream owes.
    void CatchUp();

    // The notifications that the records delivered owe, and those arrived.
    std::uint64_t Expected() const { return expected; }
    std::uint64_t Arrived() const;
    // False once a wait ended without the notifications it waited for.
    bool CaughtUp() const { return caughtUp; }
    // Records that the module refused for room and that went again.
    std::uint64_t Redelivered() const { return redelivered; }
    // Where the module shows no refusals: the fewest records whose loss
    // accounts for the notifications that did not arrive. A lost record
    // that completes no page leaves no trace there.
    std::uint64_t LostAsArrivalsShow() const;

  private:
    struct Record {
        std::uint64_t bytes;  // with its ring header
        std::uint64_t notificationsAfter;
        bool completes;
    };

    bool WorkerIdle();
    void DeliverWhileRoom();
    bool HasRoom(std::uint64_t more);
    void Acknowledge();
    void MakeRoom(std::uint64_t more);
    void DeliverUntilOneCompletes();
    // surely: the ring takes the record whatever the worker has done.
    void Send(const HeldRecord& record, bool surely);
    // Before a record that completes the awaited page.
    void AwaitLastArrivals();
    void Forget(std::deque<Record>::iterator end);

    PacedModule& module;
    const std::uint64_t notificationBase;
    HeldRecords held;
    std::uint64_t heldBytes = 0;  // with their ring headers
    std::deque<Record> inFlight;
    std::uint64_t inFlightBytes = 0;
    std::uint64_t expected = 0;
    // The notifications owed up to the last record that completed the awaited page.
    std::uint64_t awaitedAfter = 0;
    std::uint32_t mostPagesOfOne = 0;
    std::uint64_t redelivered = 0;
    bool caughtUp = true;
};

}  // namespace ttx::tool
