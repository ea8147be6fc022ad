// The demultiplexing thread and its hand-over of batches.
#include "tools/teletext/demux_ahead.h"

#include "tools/teletext/recording_threads.h"

namespace ttx::tool {
namespace {

// A batch's PES: about a millisecond of the module's work. Larger batches,
// or more of them ahead, measured slower: what the reading thread wrote has
// left the caches by the time the data thread reads it.
constexpr std::size_t batchBytes = 128 << 10;
// Batches the data thread may have waiting: the reading runs this far ahead.
constexpr std::size_t readyLimit = 6;
// Once stopped at that limit, the reading goes on when the data thread has
// taken all but this many: each wake of the reading thread is worth four
// batches, half a megabyte of stream.
constexpr std::size_t resumeAt = 2;

}  // namespace

DemuxAhead::DemuxAhead(const std::vector<std::uint16_t>& pids, BlockReader blockReader,
                       PesForesight foresight)
    : read(std::move(blockReader)),
      foresee(std::move(foresight)),
      reader([this](std::uint16_t pid, std::span<const std::uint8_t> pes) {
          filling.pes.push_back({pid, filling.bytes.size(), pes.size(), foresee(pid, pes)});
          filling.bytes.insert(filling.bytes.end(), pes.begin(), pes.end());
      }) {
    reader.SetAutoTeletext(false);
    for (const std::uint16_t pid : pids) reader.SelectPid(pid);
    thread = std::thread([this] { Run(); });
}

DemuxAhead::~DemuxAhead() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    roomFreed.notify_all();
    thread.join();
}

bool DemuxAhead::Next(DemuxedBatch& batch) {
    std::unique_lock lock(mutex);
    if (!batch.bytes.empty() || !batch.pes.empty()) {
        batch.bytes.clear();
        batch.pes.clear();
        spare.push_back(std::move(batch));
    }
    batchReady.wait(lock, [this] { return !ready.empty() || ended; });
    if (ready.empty()) return false;
    batch = std::move(ready.front());
    ready.pop_front();
    if (ready.size() <= resumeAt) roomFreed.notify_one();
    return true;
}

void DemuxAhead::Run() {
    // The data thread stays on its CPU with the module's worker; this one
    // goes where the system finds room.
    LeaveThisCpu();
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
        filling.bytesRead = bytesRead;
        if (filling.bytes.size() >= batchBytes && !HandOver()) return;
    }
    filling.bytesRead = bytesRead;
    if (!filling.pes.empty()) HandOver();
    std::lock_guard lock(mutex);
    ended = true;
    batchReady.notify_one();
}

bool DemuxAhead::HandOver() {
    std::unique_lock lock(mutex);
    if (ready.size() >= readyLimit)
        roomFreed.wait(lock, [this] { return ready.size() <= resumeAt || stopping; });
    if (stopping) return false;
    ready.push_back(std::move(filling));
    batchReady.notify_one();
    if (spare.empty()) {
        filling = DemuxedBatch{};
    } else {
        filling = std::move(spare.back());
        spare.pop_back();
    }
    return true;
}

}  // namespace ttx::tool
