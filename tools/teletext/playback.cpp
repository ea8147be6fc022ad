// The tool's demultiplexer and its pacing. The module's ring holds 100000
// bytes and refuses records above 97 percent, and the module reports no
// progress but its page-arrival notifications; so the data thread lets at
// most a budget of bytes be in flight, and counts a record as taken once the
// notifications that it and the records before it cause have all arrived.
#include "tools/teletext/playback.h"

#include <deque>
#include <thread>

#include "intake/ring_record.h"
#include "intake/stream_filter_client.h"
#include "platform/thread.h"
#include "tools/ts/pes_header.h"

namespace ttx::tool {
namespace {

// What a record takes in the module's ring besides its bytes: a tag and a length.
constexpr auto ringRecordHeader = static_cast<std::uint64_t>(RingRecord::headerSize);
// The ring counts as used, besides its records, the tail it skips before
// wrapping: less than the largest record and its header. With this budget
// the ring stays at or below its drop threshold.
constexpr std::uint64_t bytesInFlightBudget = 80000;
static_assert(bytesInFlightBudget + RingRecord::headerSize + filterMaxRecord <
              (dropThresholdPercent + 1) * (filterRingSize / 100));
// A data thread that must wait lets the module work down to this much, so
// that the module has records to decode while the data thread wakes and
// refills, and the two wait for each other only once in many records.
constexpr std::uint64_t bytesInFlightAfterWait = bytesInFlightBudget / 2;
// How long the module may go without a notification it owes.
constexpr std::uint32_t catchUpTimeoutMs = 5000;

}  // namespace

class Pacer {
  public:
    explicit Pacer(HostEvents& hostEvents) : events(hostEvents) {}

    // Before a record of `bytes` goes out: waits until it fits the budget.
    void MakeRoom(std::uint64_t bytes) {
        while (!inFlight.empty() &&
               inFlightBytes + ringRecordHeader + bytes > bytesInFlightBudget) {
            // The oldest record whose notification leaves no more than
            // bytesInFlightAfterWait in flight, else the newest that a
            // notification will acknowledge.
            auto acknowledged = inFlight.end();
            std::uint64_t left = inFlightBytes;
            for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
                left -= it->bytes;
                if (!it->completes) continue;
                acknowledged = it;
                if (left <= bytesInFlightAfterWait) break;
            }
            if (acknowledged == inFlight.end()) {
                // Nothing in flight will ever be acknowledged: the module
                // decodes far faster than this wait.
                platform::SleepMilliseconds(1);
                Forget(inFlight.end());
                continue;
            }
            if (!events.WaitForNotifications(acknowledged->notificationsAfter, catchUpTimeoutMs)) {
                caughtUp = false;
            }
            Forget(acknowledged + 1);
        }
    }

    // After a record went out: it completes `pages` pages.
    void Sent(std::uint64_t bytes, std::uint32_t pages) {
        expected += pages;
        inFlight.push_back({ringRecordHeader + bytes, expected, pages > 0});
        inFlightBytes += ringRecordHeader + bytes;
    }

    // At the end: waits for every notification the stream owes.
    void CatchUp() {
        if (!events.WaitForNotifications(expected, catchUpTimeoutMs)) caughtUp = false;
        Forget(inFlight.end());
    }

    std::uint64_t expected = 0;
    bool caughtUp = true;

  private:
    struct Record {
        std::uint64_t bytes;
        std::uint64_t notificationsAfter;
        bool completes;
    };

    void Forget(std::deque<Record>::iterator end) {
        for (auto it = inFlight.begin(); it != end; ++it) inFlightBytes -= it->bytes;
        inFlight.erase(inFlight.begin(), end);
    }

    HostEvents& events;
    std::deque<Record> inFlight;
    std::uint64_t inFlightBytes = 0;
};

Playback::Playback(const Channel& playing, ModuleHost& moduleHost)
    : channel(playing),
      host(moduleHost),
      pacer(std::make_unique<Pacer>(moduleHost.Events())),
      model(playing.subtitlePage > 0),
      reader([this](std::uint16_t pid, std::span<const std::uint8_t> pes) {
          if (pid == channel.pid) Deliver(pes);
      }) {
    reader.SetAutoTeletext(false);
    reader.SelectPid(channel.pid);
}

Playback::~Playback() = default;

bool Playback::Start(std::string& error) {
    host.SetChannel(channel.record);
    if (host.Events().Callback() == nullptr) {
        error = "the teletext module registered no stream filter";
        return false;
    }
    return true;
}

void Playback::Feed(std::span<const std::uint8_t> block) { reader.Feed(block); }

const PlaybackReport& Playback::Finish() {
    reader.Finish();
    pacer->CatchUp();
    report.expectedNotifications = pacer->expected;
    report.notifications = host.Events().NotificationCount();
    report.caughtUp = pacer->caughtUp;
    report.dropped = host.Dropped();
    return report;
}

void Playback::Deliver(std::span<const std::uint8_t> pes) {
    if (!report.firstPts) {
        if (const auto header = ts::ParsePesHeader(pes); header && header->pts) {
            report.firstPts = header->pts;
        }
    }
    pacer->MakeRoom(pes.size());
    host.Deliver(pes);
    pacer->Sent(pes.size(), model.Feed(pes));
    ++report.pesDelivered;
    report.bytesDelivered += pes.size();
}

}  // namespace ttx::tool
