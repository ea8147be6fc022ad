// The pacer against a module whose worker runs only when the test lets it:
// while the host waits for notifications, and for one record after each
// refusal (the module sleeps then). Its ring takes and refuses records by
// the module's own rules, so that a record the pacer forgot too early shows
// as a refusal, and one it never delivered as a gap.
#include "tools/teletext/playback/pacer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

#include "intake/ring_record.h"
#include "intake/stream_filter_client.h"

namespace ttx::tool {
namespace {

struct Stream {
    std::vector<std::vector<std::uint8_t>> records;  // each begins with its index
    std::vector<std::uint32_t> pages;                // that each completes
    std::vector<bool> awaited;  // among them the page whose arrivals are awaited

    void Add(std::size_t size, std::uint32_t completes, std::size_t times = 1,
             bool completesAwaited = false) {
        for (std::size_t n = 0; n < times; ++n) {
            std::vector<std::uint8_t> record(size);
            const auto index = static_cast<std::uint32_t>(records.size());
            std::memcpy(record.data(), &index, sizeof index);
            records.push_back(std::move(record));
            pages.push_back(completes);
            awaited.push_back(completesAwaited);
        }
    }
    std::uint64_t Pages() const { return std::accumulate(pages.begin(), pages.end(), 0ull); }
};

class SteppedModule : public PacedModule {
  public:
    SteppedModule(const Stream& played, bool showsRefusals, bool servesHere)
        : stream(played), showing(showsRefusals), serving(servesHere) {}

    // A record that the pacer sends as one the ring surely takes must be taken.
    void Deliver(std::span<const std::uint8_t> record) override {
        if (!DeliverUnlessRefused(record)) ++lostUnchecked;
    }
    bool DeliverUnlessRefused(std::span<const std::uint8_t> record) override {
        std::uint32_t index;
        std::memcpy(&index, record.data(), sizeof index);
        const auto length = static_cast<std::int32_t>(record.size());
        const bool lost = index == loseIndex;
        if (lost ||
            UsedBytes(readOffset, writeOffset, filterRingSize) / (filterRingSize / 100) >
                dropThresholdPercent ||
            !RecordFits(writeOffset, readOffset, length, filterMaxRecord, filterRingSize)) {
            if (!lost) ++refusals;
            if (lost) loseIndex = ~0u;
            TakeOne();
            return !showing;
        }
        // The host must have had the awaited page's last arrival before the
        // module may store that page again.
        if (stream.awaited[index]) {
            if (notifications < awaitedOwed) ++awaitedOvertaken;
        }
        owed += stream.pages[index];
        if (stream.awaited[index]) awaitedOwed = owed;
        ring.push_back({index, length});
        writeOffset = NextRecordOffset(writeOffset, length, filterMaxRecord, filterRingSize);
        accepted.push_back(index);
        return true;
    }
    std::uint64_t NotificationCount() override { return notifications; }
    bool WaitForNotifications(std::uint64_t count, std::uint32_t) override {
        while (notifications < count && TakeOne()) {
        }
        return notifications >= count;
    }
    void ServeWindow() override {}
    bool ServesWindowHere() const override { return serving; }

    std::vector<std::uint32_t> accepted;
    std::uint64_t refusals = 0;
    std::uint64_t lostUnchecked = 0;
    std::uint64_t notifications = 7;  // a playback before this one left these
    std::uint32_t loseIndex = ~0u;    // refused once, unseen, as a DLL's refusal is
    // Records of the awaited page delivered before the last one's arrival.
    std::uint64_t awaitedOvertaken = 0;

  private:
    struct InRing {
        std::uint32_t index;
        std::int32_t length;
    };

    bool TakeOne() {
        if (ring.empty()) return false;
        const InRing taken = ring.front();
        ring.pop_front();
        readOffset = NextRecordOffset(readOffset, taken.length, filterMaxRecord, filterRingSize);
        notifications += stream.pages[taken.index];
        return true;
    }

    const Stream& stream;
    const bool showing;
    const bool serving;
    std::deque<InRing> ring;
    std::int32_t readOffset = 0;
    std::int32_t writeOffset = 0;
    std::uint64_t owed = 7;         // the notifications the records accepted owe
    std::uint64_t awaitedOwed = 0;  // those owed up to the last awaited record
};

// Hands the stream to the pacer in blocks of about the tool's size, or one
// record at a time as a paced stream goes.
void Play(const Stream& stream, Pacer& pacer, bool paced) {
    std::size_t sinceBlock = 0;
    for (const auto& record : stream.records) {
        std::uint32_t index;
        std::memcpy(&index, record.data(), sizeof index);
        pacer.Hold(record, {stream.pages[index], stream.awaited[index]}, false);
        sinceBlock += record.size();
        if (paced || sinceBlock >= (32u << 10)) {
            pacer.Deliver(false);
            sinceBlock = 0;
        }
    }
    pacer.CatchUp();
}

std::vector<std::uint32_t> AllOf(const Stream& stream) {
    std::vector<std::uint32_t> all(stream.records.size());
    std::iota(all.begin(), all.end(), 0u);
    return all;
}

TEST(PacerTest, EveryRecordReachesTheRingInOrderWithoutARefusalItCouldAvoid) {
    struct Case {
        std::string name;
        Stream stream;
        bool refusalsUnavoidable;
    };
    std::vector<Case> cases(4);
    cases[0].name = "every record completes a page";
    cases[0].stream.Add(1000, 1, 400);
    // Runs without a page that pass the budget but fit the ring.
    cases[1].name = "runs of 84 KB that complete no page";
    for (int run = 0; run < 6; ++run) {
        cases[1].stream.Add(2000, 0, 42);
        cases[1].stream.Add(2000, 2);
    }
    cases[2].name = "records of the largest size";
    cases[2].stream.Add(filterMaxRecord, 0, 3);
    cases[2].stream.Add(filterMaxRecord, 1, 40);
    // No notification can show any of it taken before the ring is full.
    cases[3].name = "a run longer than the ring that completes no page";
    cases[3].stream.Add(2000, 0, 200);
    cases[3].stream.Add(2000, 1);
    cases[3].refusalsUnavoidable = true;
    for (const Case& c : cases)
        for (const bool servesHere : {false, true})
            for (const bool paced : {false, true}) {
                SCOPED_TRACE(c.name + (servesHere ? ", window served here" : "") +
                             (paced ? ", paced" : ""));
                SteppedModule module(c.stream, true, servesHere);
                Pacer pacer(module);
                Play(c.stream, pacer, paced);
                EXPECT_EQ(module.accepted, AllOf(c.stream));
                EXPECT_EQ(module.lostUnchecked, 0u);
                if (c.refusalsUnavoidable) {
                    EXPECT_GT(module.refusals, 0u);
                } else {
                    EXPECT_EQ(module.refusals, 0u);
                }
                EXPECT_EQ(pacer.Redelivered(), module.refusals);
                EXPECT_EQ(pacer.Expected(), c.stream.Pages());
                EXPECT_EQ(pacer.Arrived(), c.stream.Pages());
                EXPECT_TRUE(pacer.CaughtUp());
                EXPECT_EQ(pacer.LostAsArrivalsShow(), 0u);
            }
}

// A record that completes the awaited page waits for the arrival of the one
// before it, however many records lie between them, and nothing else waits.
TEST(PacerTest, AnAwaitedPageIsNotCompletedAgainBeforeItsLastArrival) {
    Stream stream;
    for (int round = 0; round < 40; ++round) {
        stream.Add(1000, 1, static_cast<std::size_t>(round % 4));
        stream.Add(1000, 1, 1, true);
    }
    for (const bool servesHere : {false, true}) {
        SCOPED_TRACE(servesHere ? "window served here" : "own window thread");
        SteppedModule module(stream, true, servesHere);
        Pacer pacer(module);
        Play(stream, pacer, false);
        EXPECT_EQ(module.accepted, AllOf(stream));
        EXPECT_EQ(module.awaitedOvertaken, 0u);
        EXPECT_EQ(module.refusals, 0u);
        EXPECT_TRUE(pacer.CaughtUp());
    }
}

// Where the module shows no refusals, a lost record shows by the
// notifications that did not come.
TEST(PacerTest, ReckonsLostRecordsFromTheNotificationsMissing) {
    struct Case {
        std::uint32_t lost;
        std::uint64_t reckoned;
    };
    Stream stream;
    stream.Add(1000, 1, 20);
    stream.Add(1000, 3);  // record 20: the most pages of one record
    stream.Add(1000, 0, 5);
    stream.Add(1000, 1, 20);
    const Case cases[] = {
        {5, 1},   // one page missing
        {20, 1},  // three pages, of a record that completes three
        {22, 0},  // a record that completes no page leaves no trace
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        SteppedModule module(stream, false, true);
        module.loseIndex = c.lost;
        Pacer pacer(module);
        Play(stream, pacer, false);
        EXPECT_EQ(pacer.LostAsArrivalsShow(), c.reckoned);
        EXPECT_EQ(pacer.CaughtUp(), c.reckoned == 0);
        EXPECT_EQ(module.accepted.size(), stream.records.size() - 1);
    }
}

}  // namespace
}  // namespace ttx::tool
