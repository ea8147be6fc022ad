// The demultiplexing thread and its hand-over of batches.
#include "tools/teletext/playback/demux_ahead.h"

#include "tools/teletext/system/recording_threads.h"

namespace ttx::tool {
namespace {

// A batch's PES: the most that the data thread finds still in the caches
// after the reading thread wrote it, with those ahead of it.
constexpr std::size_t batchBytes = 128 << 10;
// Batches the data thread may have waiting: the reading runs this far ahead.
constexpr std::size_t readyLimit = 6;
// Once stopped at that limit, the reading goes on when the data thread has
// taken all but this many, so that a wake of the reading thread is worth
// several batches.
constexpr std::size_t resumeAt = 2;
// Room that a new batch's bytes start with: a batch's PES and the one that
// ends it, which the reader would otherwise reach by doubling, copying all
// it has each time.
constexpr std::size_t batchRoom = 2 * batchBytes;

// The trial of the reading apart: a stretch read beside the data thread,
// after the first blocks have warmed the caches, then one apart, after a
// stretch for the move.
constexpr std::uint64_t warmingBytes = 1 << 20;
constexpr std::uint64_t trialBytes = 4 << 20;
constexpr std::uint64_t besideEnds = warmingBytes + trialBytes;
constexpr std::uint64_t apartStarts = besideEnds + warmingBytes;
constexpr std::uint64_t apartEnds = apartStarts + trialBytes;

}  // namespace

void DemuxAhead::PlacementTrial::Read(std::uint64_t bytesRead) {
    if (stage == Stage::settled) return;
    if (stage == Stage::warming && bytesRead >= warmingBytes) {
        Start(bytesRead, Stage::beside);
    } else if (stage == Stage::beside && bytesRead >= besideEnds) {
        besideCost = Cost(bytesRead);
        // Off the data thread's CPU at once: a thread merely let go stays
        // where it is until the system moves it.
        MoveOffKeptCpu();
        stage = Stage::moving;
    } else if (stage == Stage::moving && bytesRead >= apartStarts) {
        Start(bytesRead, Stage::apart);
    } else if (stage == Stage::apart && bytesRead >= apartEnds) {
        // Near, a byte costs the reading about half what it costs beside,
        // where the module's work shares its caches; far, nearly twice.
        // Where it stays apart it stays on that CPU, which the system would
        // otherwise swap for a far one as readily.
        if (Cost(bytesRead) > besideCost) {
            ReturnToKeptCpu();
        } else {
            StayOnThisCpu();
        }
        stage = Stage::settled;
    }
}

void DemuxAhead::PlacementTrial::Start(std::uint64_t bytesRead, Stage next) {
    startBytes = bytesRead;
    startNanoseconds = ThreadCpuNanoseconds();
    stage = next;
}

double DemuxAhead::PlacementTrial::Cost(std::uint64_t bytesRead) const {
    return static_cast<double>(ThreadCpuNanoseconds() - startNanoseconds) /
           static_cast<double>(bytesRead - startBytes);
}

DemuxAhead::DemuxAhead(const std::vector<std::uint16_t>& pids, ReadingCpu readingCpu,
                       BlockReader blockReader, PesForesight foresight)
    : cpu(readingCpu),
      read(std::move(blockReader)),
      foresee(std::move(foresight)),
      inPlace(pids.size() == 1),
      reader([this](std::uint16_t pid, std::span<const std::uint8_t> pes) { Found(pid, pes); }),
      ready(readyLimit, resumeAt),
      spare(readyLimit + 2) {
    reader.SetAutoTeletext(false);
    if (inPlace) {
        filling.bytes.reserve(batchRoom);
        reader.SelectPidInto(pids.front(), filling.bytes);
    } else {
        for (const std::uint16_t pid : pids) reader.SelectPid(pid);
    }
    thread = std::thread([this] { Run(); });
}

DemuxAhead::~DemuxAhead() { Stop(); }

void DemuxAhead::Stop() {
    ready.Close();
    if (thread.joinable()) thread.join();
}

bool DemuxAhead::Next(DemuxedBatch& batch) {
    if (!batch.pes.empty()) {
        batch.pes.clear();
        spare.TryPush(std::move(batch));
    }
    std::optional<DemuxedBatch> next = ready.Pop();
    if (!next) return false;
    batch = std::move(*next);
    return true;
}

void DemuxAhead::Run() {
    // Started on the data thread's CPU.
    if (cpu == ReadingCpu::own) LeaveThisCpu();
    PlacementTrial trial{cpu == ReadingCpu::own ? PlacementTrial::Stage::settled
                                                : PlacementTrial::Stage::warming};
    std::vector<std::uint8_t> block;
    std::uint64_t bytesRead = 0;
    for (;;) {
        std::string why;
        if (!read(block, why)) {
            error = why;
            break;
        }
        if (block.empty()) {
            reader.Finish();
            break;
        }
        bytesRead += block.size();
        reader.Feed(block);
        trial.Read(bytesRead);
        filling.bytesRead = bytesRead;
        if (filling.Used() >= batchBytes && !HandOver()) return;
    }
    filling.bytesRead = bytesRead;
    if (!filling.pes.empty()) HandOver();
    // The error is written before the data thread can learn of the end.
    ready.Close();
}

bool DemuxAhead::HandOver() {
    // A batch given back is reused once the data thread has taken some.
    if (!ready.WaitForRoom()) return false;
    DemuxedBatch full;
    if (std::optional<DemuxedBatch> reused = spare.TryPop()) {
        full = std::move(*reused);
    } else if (inPlace) {
        full.bytes.reserve(batchRoom);
    }
    std::swap(full, filling);
    // A PES begun in the full batch goes on in the next; its PID is the one.
    if (inPlace) reader.CarryOver(full.pes.front().pid, full.bytes);
    return ready.Push(std::move(full));
}

void DemuxAhead::Found(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    const Foreseen foreseen = foresee(pid, pes);
    if (inPlace) {
        // Where the reader assembled it.
        const auto offset = static_cast<std::size_t>(pes.data() - filling.bytes.data());
        filling.pes.push_back({pid, offset, pes.size(), foreseen});
        return;
    }
    const std::size_t offset = filling.Used();
    filling.bytes.resize(offset);
    filling.bytes.insert(filling.bytes.end(), pes.begin(), pes.end());
    filling.pes.push_back({pid, offset, pes.size(), foreseen});
}

}  // namespace ttx::tool
