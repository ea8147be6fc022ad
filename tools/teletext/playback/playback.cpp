// The tool's demultiplexer: the PES of the channel go to the pacer
// (pacer.h) as the reader finds them, with the pages that the completion
// model foresees they complete, and out to the module at the end of each
// block of the recording. With the host window on the data thread, that
// thread serves it after each block.
#include "tools/teletext/playback/playback.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "tools/teletext/playback/end_of_input.h"
#include "tools/teletext/playback/pacer.h"
#include "tools/ts/pes_header.h"

namespace ttx::tool {
namespace {

// A block of the recording is one batch for the module: small enough that
// the ring takes it whole, large enough that the worker wakes once for many
// records (docs/performance.md, "Threads of a recording").
constexpr std::size_t readBlockSize = 32 << 10;

// The module's host as the pacer sees it.
class HostedModule : public PacedModule {
  public:
    explicit HostedModule(ModuleHost& moduleHost) : host(moduleHost) {}
    void Deliver(std::span<const std::uint8_t> record) override { host.Deliver(record); }
    bool DeliverUnlessRefused(std::span<const std::uint8_t> record) override {
        return host.DeliverUnlessRefused(record);
    }
    std::uint64_t NotificationCount() override { return host.Events().NotificationCount(); }
    bool WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds) override {
        return host.WaitForNotifications(count, milliseconds);
    }
    void ServeWindow() override { host.ServeWindow(); }
    bool ServesWindowHere() const override { return host.Place() == WindowPlace::callingThread; }

  private:
    ModuleHost& host;
};

std::optional<std::uint64_t> PtsOf(std::span<const std::uint8_t> pes) {
    const auto header = ts::ParsePesHeader(pes);
    return header ? header->pts : std::nullopt;
}

}  // namespace

// What the pacer works through, made before it.
struct Playback::Pacing {
    explicit Pacing(ModuleHost& host) : module(host), pacer(module) {}
    HostedModule module;
    Pacer pacer;
};

Playback::Playback(const Channel& playing, ModuleHost& moduleHost, PesWatch pesWatch,
                   PesGate pesGate)
    : channel(playing),
      host(moduleHost),
      watch(std::move(pesWatch)),
      gate(std::move(pesGate)),
      model(playing.subtitlePage > 0),
      pacing(std::make_unique<Pacing>(moduleHost)),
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

bool StreamTimeEnd::Before(std::optional<std::uint64_t> pts) {
    if (end > 0 && !reached && pts) {
        time.Add(*pts);
        reached = time.ticks >= end;
    }
    return !reached;
}

void Playback::EndAtStreamTime(double seconds) {
    const auto ticks = static_cast<std::uint64_t>(std::llround(seconds * ts::ptsPerSecond));
    endTaken = StreamTimeEnd(ticks);
    endForeseen = StreamTimeEnd(ticks);
    timed = ticks > 0;
}

void Playback::Keep(const std::vector<std::uint16_t>& pids, PesKeeper keeper) {
    keptPids = pids;
    keep = std::move(keeper);
    for (const std::uint16_t pid : pids) reader.SelectPid(pid);
}

bool Playback::Feed(std::span<const std::uint8_t> block) {
    // Whatever the input's blocks, the module gets batches of one size.
    while (!block.empty() && !Done()) {
        const std::size_t size = std::min(block.size(), readBlockSize);
        reader.Feed(block.first(size));
        pacing->pacer.Deliver(false);
        block = block.subspan(size);
    }
    return !Done();
}

bool Playback::FeedPes(std::span<const std::uint8_t> pes) {
    if (stopped) return false;
    Take(pes, std::nullopt);
    EndOfBlock(pes.size());
    return !stopped;
}

Foreseen Playback::Foresee(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    if (pid != channel.pid) return {};
    if (timed && !endForeseen.Before(PtsOf(pes))) return {};
    return model.Feed(pes);
}

bool Playback::FeedDemuxed(std::uint16_t pid, std::span<const std::uint8_t> pes,
                           Foreseen foreseen) {
    if (Done()) return false;
    Demuxed(pid, pes, foreseen);
    EndOfBlock(pes.size());
    return !Done();
}

void Playback::EndOfBatch() { pacing->pacer.Deliver(true); }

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
    pacing->pacer.CatchUp();
    const Pacer& pacer = pacing->pacer;
    report.expectedNotifications = pacer.Expected();
    report.notifications = host.Events().NotificationCount();
    report.caughtUp = pacer.CaughtUp();
    // A refusal that went again lost nothing.
    const std::optional<std::int32_t> refused = host.RefusedCount();
    report.dropped = static_cast<std::int32_t>(refused ? static_cast<std::uint64_t>(*refused) -
                                                             pacer.Redelivered()
                                                       : pacer.LostAsArrivalsShow());
    return report;
}

void Playback::Demuxed(std::uint16_t pid, std::span<const std::uint8_t> pes,
                       std::optional<Foreseen> foreseen) {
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
        pacing->pacer.Deliver(false);
    }
}

// The watcher sees each PES in the order the module gets it.
void Playback::Hold(std::span<const std::uint8_t> pes, Foreseen foreseen, bool inPlace) {
    pacing->pacer.Hold(pes, foreseen, inPlace);
    if (watch) watch(pes);
}

void Playback::Take(std::span<const std::uint8_t> pes, std::optional<Foreseen> foreseen) {
    if (gate || timed) {
        // The PES of the first seconds play, on every run the same.
        const std::optional<std::uint64_t> pts = PtsOf(pes);
        if (!endTaken.Before(pts) || (gate && !gate(pts))) {
            stopped = true;
            return;
        }
    }
    // Only what FeedDemuxed gives comes foreseen, and stays until EndOfBatch.
    Hold(pes, foreseen ? *foreseen : model.Feed(pes), foreseen.has_value());
    // A paced stream goes out as it comes: held to the end of its block,
    // its records would reach the module in bursts.
    if (gate) pacing->pacer.Deliver(false);
    ++report.pesDelivered;
    report.bytesDelivered += pes.size();
}

}  // namespace ttx::tool
