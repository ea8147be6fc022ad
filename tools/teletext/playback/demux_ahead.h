// Reads a recording and takes its PES out of the transport stream on a
// thread of its own, ahead of the data thread, which gets them in batches.
// The reading thread sleeps when it is several batches ahead and wakes when
// the data thread has taken most of them, so that the two seldom wake each
// other, while what is ahead stays small enough to be still in the caches
// when the data thread takes it. The measurements behind the sizes and the
// placement: docs/performance.md, "Threads of a recording".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tools/teletext/playback/completion_model.h"
#include "tools/teletext/system/bounded_queue.h"
#include "tools/ts/ts_reader.h"

namespace ttx::tool {

struct DemuxedBatch {
    struct Pes {
        std::uint16_t pid;
        std::size_t offset;  // in bytes
        std::size_t size;
        Foreseen foreseen;  // what the foresight gave for it
    };
    // The PES, one after another, and room after them: kept when the batch
    // is reused, so that it is not grown again.
    std::vector<std::uint8_t> bytes;
    std::vector<Pes> pes;
    std::uint64_t bytesRead = 0;  // of the input, up to the end of this batch

    // The bytes up to the end of the last PES.
    std::size_t Used() const { return pes.empty() ? 0 : pes.back().offset + pes.back().size; }

    std::span<const std::uint8_t> BytesOf(const Pes& one) const {
        return {bytes.data() + one.offset, one.size};
    }
};

// Reads the next block of transport stream into block, empty at the end;
// false with a message when the input cannot be read. Called on the
// demultiplexing thread only.
using BlockReader = std::function<bool(std::vector<std::uint8_t>& block, std::string& error)>;

// Called on the demultiplexing thread for each PES as it is found, in the
// stream's order: what the batch carries beside it.
using PesForesight = std::function<Foreseen(std::uint16_t pid, std::span<const std::uint8_t> pes)>;

// Where the reading thread runs. Every byte of PES it hands over crosses
// from its CPU's caches to the data thread's when the two run apart. On a
// CPU that shares the data thread's caches that costs little and the run
// ends sooner; on a far one it costs the reading two to three times its work,
// more than the reading takes off a data thread that only feeds the module.
// Which CPUs are near this system does not say, so a data thread that only
// feeds the module has its reading tried apart and brought back when it cost
// more there. A data thread with work of its own at the arrivals it awaits
// finishes sooner with the reading apart, wherever it goes.
enum class ReadingCpu {
    dataThreads,  // the CPU of the data thread and the module's worker, unless apart cost no more
    own,          // where the system finds room
};

class DemuxAhead {
  public:
    // Starts reading at once; pids: those whose PES the batches carry.
    DemuxAhead(const std::vector<std::uint16_t>& pids, ReadingCpu cpu, BlockReader read,
               PesForesight foresee);
    // Stops reading and waits for the thread.
    ~DemuxAhead();
    DemuxAhead(const DemuxAhead&) = delete;
    DemuxAhead& operator=(const DemuxAhead&) = delete;

    // The data thread: waits for the next batch, and gives the one it had
    // back for reuse. False at the end of the input, or when reading failed
    // (Error then says why).
    bool Next(DemuxedBatch& batch);

    // The data thread, to end the reading before the input's end: stops the
    // demultiplexing thread and waits for it, after which Error and Stats
    // may be read as after Next returned false.
    void Stop();

    // Once Next returned false, or after Stop.
    const std::string& Error() const { return error; }
    ts::TsStats Stats() const { return reader.Stats(); }

  private:
    // Where the reading goes for ReadingCpu::dataThreads, on the reading
    // thread: a stretch apart, after one beside, and back unless apart cost
    // no more for each byte.
    struct PlacementTrial {
        enum class Stage { warming, beside, moving, apart, settled };
        void Read(std::uint64_t bytesRead);
        void Start(std::uint64_t bytesRead, Stage next);
        double Cost(std::uint64_t bytesRead) const;  // the thread's nanoseconds a byte

        Stage stage;
        std::uint64_t startBytes = 0;
        std::int64_t startNanoseconds = 0;
        double besideCost = 0;
    };

    void Run();
    // The demultiplexing thread: hands over the batch it fills, waiting
    // while the data thread has enough in hand. False once stopped.
    bool HandOver();

    void Found(std::uint16_t pid, std::span<const std::uint8_t> pes);

    ReadingCpu cpu;
    BlockReader read;
    PesForesight foresee;
    // With one PID, its PES are assembled straight into the batch: each is
    // copied once, not once into the reader's buffer and again into the
    // batch. Several PIDs' PES interleave in the stream, and each of them
    // is to be whole in the batch: those are assembled apart and copied.
    bool inPlace = false;
    ts::TsReader reader;
    DemuxedBatch filling;  // the demultiplexing thread's
    std::string error;     // written by that thread before it ends

    // Filled batches on their way to the data thread, closed at the end of
    // the input or when the data thread stops the reading; and the batches
    // it gave back, whose room the reading thread fills again.
    BoundedQueue<DemuxedBatch> ready;
    BoundedQueue<DemuxedBatch> spare;

    std::thread thread;  // started once the reader is set up
};

}  // namespace ttx::tool
