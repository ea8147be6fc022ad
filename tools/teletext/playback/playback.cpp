// The tool's demultiplexer and its pacing. The module's ring holds 100000
// bytes and refuses records above 97 percent, and the module reports no
// progress but its page-arrival notifications; so the data thread lets at
// most a budget of bytes be in flight, and counts a record as taken once the
// notifications that it and the records before it cause have all arrived.
// It hands the module its records in batches, each block of the recording
// at once, so that the module's worker wakes once for many records, and it
// sleeps only when the ring has no room for what it holds. With the host
// window on the data thread, that thread serves it after each block.
#include "tools/teletext/playback/playback.h"

#include <algorithm>
#include <deque>
#include <span>
#include <vector>

#include "intake/ring_record.h"
#include "intake/stream_filter_client.h"
#include "platform/thread.h"
#include "tools/teletext/input/byte_source.h"
#include "tools/teletext/playback/end_of_input.h"
#include "tools/teletext/playback/held_records.h"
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
// Records held back beyond this wait for room in the ring. The data thread
// reads on while the worker decodes, up to two rings' worth: further ahead,
// what it holds is only copied forward again as the ring takes it, and a
// recording played with a demultiplexing thread is read ahead there.
constexpr std::uint64_t heldBytesLimit = 2 * bytesInFlightBudget;
// A block is one batch: about 29 KB of PES, tens of microseconds of work.
constexpr std::size_t readBlockSize = 32 << 10;
// A recording read as fast as it goes wakes a worker that has taken all it
// was given for no less than this: a wake costs more than the work of a
// block, and the worker decodes faster than the data thread reads.
constexpr std::uint64_t wakeBatchBytes = 64 << 10;
// How long the module may go without a notification it owes.
constexpr std::uint32_t catchUpTimeoutMs = 5000;

}  // namespace

class Pacer {
  public:
    explicit Pacer(ModuleHost& moduleHost) : host(moduleHost), events(moduleHost.Events()) {}

    // A record from the demultiplexer, held until the end of its block,
    // with the pages that the completion model foresaw it completes. In
    // place: the caller keeps it as it is until Deliver(true) has returned.
    void Hold(std::span<const std::uint8_t> pes, std::uint32_t pagesCompleted, bool inPlace) {
        if (inPlace) {
            held.Refer(pes, pagesCompleted);
        } else {
            held.Push(pes, pagesCompleted);
        }
        heldBytes += ringRecordHeader + pes.size();
    }

    // At the end of a block: hands the module every held record that fits
    // the budget, and when what is still held exceeds its limit, or finish
    // is set, waits for room for the rest.
    void Deliver(bool finish) {
        host.ServeWindow();
        if (!finish && WorkerIdle() && HeldBytes() < wakeBatchBytes) return;
        DeliverWhileRoom();
        while (!held.Empty() && (finish || HeldBytes() > heldBytesLimit)) {
            WaitForRoom(HeldBytes());
            DeliverWhileRoom();
        }
    }

    // At the end: waits for every notification the stream owes.
    void CatchUp() {
        Deliver(true);
        if (!host.WaitForNotifications(expected, catchUpTimeoutMs)) caughtUp = false;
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

    std::uint64_t HeldBytes() const { return heldBytes; }

    // For a recording read as fast as it goes: whether the worker has
    // presumably taken every record that it was given, so that the next
    // delivery wakes it.
    bool WorkerIdle() {
        if (host.Place() != WindowPlace::callingThread) return false;
        Acknowledge();
        return std::none_of(inFlight.begin(), inFlight.end(),
                            [](const Record& record) { return record.completes; });
    }

    void DeliverWhileRoom() {
        while (!held.Empty()) {
            const HeldRecord& record = held.Front();
            if (!HasRoom(ringRecordHeader + record.bytes.size())) break;
            host.Deliver(record.bytes);
            Sent(record.bytes.size(), record.pagesCompleted);
            heldBytes -= ringRecordHeader + record.bytes.size();
            held.PopFront();
        }
    }

    // Without waiting: tells whether `bytes` more fit the budget, once the
    // records the module has acknowledged are forgotten.
    bool HasRoom(std::uint64_t more) {
        if (inFlightBytes + more <= bytesInFlightBudget) return true;
        Acknowledge();
        return inFlight.empty() || inFlightBytes + more <= bytesInFlightBudget;
    }

    // Forgets the records the module has acknowledged.
    void Acknowledge() {
        const std::uint64_t arrived = events.NotificationCount();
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
    // notification acknowledges.
    void WaitForRoom(std::uint64_t more) {
        auto acknowledged = inFlight.end();
        std::uint64_t left = inFlightBytes;
        for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
            left -= it->bytes;
            if (!it->completes) continue;
            acknowledged = it;
            if (left + more <= bytesInFlightBudget) break;
        }
        if (acknowledged == inFlight.end()) {
            // Nothing in flight will ever be acknowledged: the module
            // decodes far faster than this wait.
            platform::SleepMilliseconds(1);
            Forget(inFlight.end());
            return;
        }
        if (!host.WaitForNotifications(acknowledged->notificationsAfter, catchUpTimeoutMs)) {
            caughtUp = false;
        }
        Forget(acknowledged + 1);
    }

    // After a record went out: it completes `pages` pages.
    void Sent(std::uint64_t size, std::uint32_t pages) {
        expected += pages;
        inFlight.push_back({ringRecordHeader + size, expected, pages > 0});
        inFlightBytes += ringRecordHeader + size;
    }

    void Forget(std::deque<Record>::iterator end) {
        for (auto it = inFlight.begin(); it != end; ++it) inFlightBytes -= it->bytes;
        inFlight.erase(inFlight.begin(), end);
    }

    ModuleHost& host;
    HostEvents& events;
    HeldRecords held;
    std::uint64_t heldBytes = 0;  // with their ring headers
    std::deque<Record> inFlight;
    std::uint64_t inFlightBytes = 0;
};

Playback::Playback(const Channel& playing, ModuleHost& moduleHost, PesWatch pesWatch,
                   PesGate pesGate)
    : channel(playing),
      host(moduleHost),
      watch(std::move(pesWatch)),
      gate(std::move(pesGate)),
      model(playing.subtitlePage > 0),
      pacer(std::make_unique<Pacer>(moduleHost)),
      reader([this](std::uint16_t pid, std::span<const std::uint8_t> pes) {
          Demuxed(pid, pes, std::nullopt);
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

void Playback::Keep(const std::vector<std::uint16_t>& pids, PesKeeper keeper) {
    keptPids = pids;
    keep = std::move(keeper);
    for (const std::uint16_t pid : pids) reader.SelectPid(pid);
}

bool Playback::Feed(std::span<const std::uint8_t> block) {
    // Whatever the input's blocks, the module gets batches of one size.
    while (!block.empty() && !stopped) {
        const std::size_t size = std::min(block.size(), readBlockSize);
        reader.Feed(block.first(size));
        pacer->Deliver(false);
        block = block.subspan(size);
    }
    return !stopped;
}

bool Playback::FeedPes(std::span<const std::uint8_t> pes) {
    if (stopped) return false;
    Take(pes, std::nullopt);
    EndOfBlock(pes.size());
    return !stopped;
}

std::uint32_t Playback::Foresee(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    return pid == channel.pid ? model.Feed(pes) : 0;
}

bool Playback::FeedDemuxed(std::uint16_t pid, std::span<const std::uint8_t> pes,
                           std::uint32_t foreseen) {
    if (stopped) return false;
    Demuxed(pid, pes, foreseen);
    EndOfBlock(pes.size());
    return !stopped;
}

void Playback::EndOfBatch() { pacer->Deliver(true); }

std::vector<std::uint16_t> Playback::Pids() const {
    std::vector<std::uint16_t> pids = keptPids;
    if (std::find(pids.begin(), pids.end(), channel.pid) == pids.end()) pids.push_back(channel.pid);
    return pids;
}

const PlaybackReport& Playback::Finish() {
    reader.Finish();
    // The model has seen every record: each as it was held. The tool's own
    // PES, not counted among the recording's.
    const auto closing = ClosingHeadersPes(model.OpenMagazines());
    if (!closing.empty()) Hold(closing, model.Feed(closing), false);
    pacer->CatchUp();
    report.expectedNotifications = pacer->expected;
    report.notifications = host.Events().NotificationCount();
    report.caughtUp = pacer->caughtUp;
    report.dropped = host.Dropped();
    return report;
}

void Playback::Demuxed(std::uint16_t pid, std::span<const std::uint8_t> pes,
                       std::optional<std::uint32_t> foreseen) {
    if (pid == channel.pid && !stopped) Take(pes, foreseen);
    if (keep && std::find(keptPids.begin(), keptPids.end(), pid) != keptPids.end()) {
        keep(pid, pes);
    }
}

void Playback::EndOfBlock(std::size_t pesBytes) {
    // Batches of about the size the reader's blocks give.
    pesSinceBatch += pesBytes;
    if (pesSinceBatch >= readBlockSize) {
        pesSinceBatch = 0;
        pacer->Deliver(false);
    }
}

// The watcher sees each PES in the order the module gets it.
void Playback::Hold(std::span<const std::uint8_t> pes, std::uint32_t pagesCompleted, bool inPlace) {
    pacer->Hold(pes, pagesCompleted, inPlace);
    if (watch) watch(pes);
}

void Playback::Take(std::span<const std::uint8_t> pes, std::optional<std::uint32_t> foreseen) {
    if (gate) {
        const auto header = ts::ParsePesHeader(pes);
        if (!gate(header ? header->pts : std::nullopt)) {
            stopped = true;
            return;
        }
    }
    // Only what FeedDemuxed gives comes foreseen, and stays until EndOfBatch.
    Hold(pes, foreseen ? *foreseen : model.Feed(pes), foreseen.has_value());
    // A paced stream goes out as it comes: held to the end of its block,
    // its records would reach the module in bursts.
    if (gate) pacer->Deliver(false);
    ++report.pesDelivered;
    report.bytesDelivered += pes.size();
}

bool PlayRecording(const std::string& path, const Channel& channel, ModuleHost& host,
                   const std::function<void(std::uint64_t)>& progress, PlaybackReport& report,
                   std::string& error, const PesWatch& watch, const PesGate& gate) {
    Playback playback(channel, host, watch, gate);
    if (!playback.Start(error)) return false;
    bool ok = true;
    const auto source = OpenFileSource(path, error);
    if (!source) return false;
    std::vector<std::uint8_t> block(readBlockSize);
    std::uint64_t total = 0;
    for (;;) {
        std::string why;
        const ReadResult result = source->Read(block.data(), block.size(), 1000, why);
        if (result.status == ReadStatus::failed) {
            error = "cannot read " + path + ": " + why;
            ok = false;
            break;
        }
        if (result.status == ReadStatus::end) break;
        if (result.status != ReadStatus::data) continue;
        total += result.bytes;
        const bool more = playback.Feed(std::span<const std::uint8_t>(block.data(), result.bytes));
        if (progress) progress(total);
        if (!more) break;
    }
    report = playback.Finish();
    return ok;
}

}  // namespace ttx::tool
