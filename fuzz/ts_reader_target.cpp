// TsReader on any bytes, read twice: whole, and in pieces whose sizes follow
// from the input. The reader promises that its output depends on the bytes
// alone, so both readings must deliver the same PES, counts and streams;
// and every byte is either in a packet found or counted as skipped. Read a
// third time as UDP datagrams, each unwrapped from RTP where it is, the
// payload must lie within its datagram. And the PID of the first PES found,
// selected alone, gives the same PES and counts when they are assembled in
// a store of the caller's that is swapped for another after every piece.
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/ts/datagram_payload.h"
#include "tools/ts/ts_reader.h"

namespace ttx::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("ts_reader", what); }

// The PES delivered, in order: their PIDs and sizes, and their bytes end to
// end in one buffer, so that a reading makes a few allocations rather than
// one for each PES.
struct Delivered {
    std::vector<std::pair<std::uint16_t, std::size_t>> pes;  // PID, size
    std::vector<std::uint8_t> bytes;

    explicit Delivered(std::size_t inputSize) { bytes.reserve(inputSize); }
    void Add(std::uint16_t pid, std::span<const std::uint8_t> data) {
        pes.emplace_back(pid, data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    bool operator==(const Delivered&) const = default;
};

struct Reading {
    explicit Reading(std::size_t inputSize) : delivered(inputSize) {}

    Delivered delivered;
    ts::TsStats stats;
    std::vector<ts::TeletextStream> streams;
};

// Piece sizes from 1 to 512 bytes, drawn from a generator seeded with a
// hash of the input (FNV-1a, then xorshift), so the same input always
// splits the same way. The hash is taken once and each reading starts
// its own copy of the generator.
class PieceSizes {
  public:
    explicit PieceSizes(std::span<const std::uint8_t> input) {
        for (const std::uint8_t byte : input) state = (state ^ byte) * 0x100000001B3;
        if (state == 0) state = 1;
    }
    std::size_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % 512) + 1;
    }

  private:
    std::uint64_t state = 0xCBF29CE484222325;
};

Reading Read(std::span<const std::uint8_t> input, const PieceSizes* pieces) {
    Reading reading(input.size());
    ts::TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        if (pes.size() < 3 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) {
            Fail("PES without its start code");
        }
        if (pes.size() > ts::PesAssembler::maxPesSize) Fail("PES above the size limit");
        reading.delivered.Add(pid, pes);
    });
    if (pieces != nullptr) {
        PieceSizes sizes = *pieces;
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t piece = std::min(sizes.Next(), input.size() - at);
            reader.Feed(input.subspan(at, piece));
            at += piece;
        }
    } else {
        reader.Feed(input);
    }
    reader.Finish();
    reading.stats = reader.Stats();
    reading.streams = reader.TeletextStreams();
    return reading;
}

// Only `pid`, in pieces: in the reader's own buffer, or in a store of the
// caller's swapped after every piece, where each PES must follow the last.
Reading ReadOnePid(std::span<const std::uint8_t> input, PieceSizes sizes, std::uint16_t pid,
                   bool intoStore) {
    Reading reading(input.size());
    std::vector<std::uint8_t> store;
    std::size_t end = 0;  // of the last PES in the store
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        if (intoStore) {
            if (pes.data() != store.data() + end) Fail("PES not where the last one ended");
            end += pes.size();
        }
        reading.delivered.Add(from, pes);
    });
    reader.SetAutoTeletext(false);
    if (intoStore) {
        reader.SelectPidInto(pid, store);
    } else {
        reader.SelectPid(pid);
    }
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t piece = std::min(sizes.Next(), input.size() - at);
        reader.Feed(input.subspan(at, piece));
        at += piece;
        if (intoStore) {
            std::vector<std::uint8_t> previous;
            std::swap(previous, store);
            reader.CarryOver(pid, previous);
            end = 0;
        }
    }
    reader.Finish();
    reading.stats = reader.Stats();
    return reading;
}

bool SameStreams(const std::vector<ts::TeletextStream>& a,
                 const std::vector<ts::TeletextStream>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].pid != b[i].pid || a[i].fromPsi != b[i].fromPsi || a[i].fromPes != b[i].fromPes ||
            a[i].programs != b[i].programs || a[i].pages != b[i].pages) {
            return false;
        }
    }
    return true;
}

void ReadAsDatagrams(std::span<const std::uint8_t> input, PieceSizes sizes) {
    ts::TsReader reader;
    for (std::size_t at = 0; at < input.size();) {
        const auto datagram = input.subspan(at, std::min(sizes.Next() * 4, input.size() - at));
        const auto payload = ts::DatagramPayload(datagram);
        if (payload.data() < datagram.data() ||
            payload.data() + payload.size() > datagram.data() + datagram.size()) {
            Fail("datagram payload outside its datagram");
        }
        reader.Feed(payload);
        at += datagram.size();
    }
    reader.Finish();
}

}  // namespace

void TsReaderInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const PieceSizes sizes(input);
    const Reading whole = Read(input, nullptr);
    if (whole.stats.packets * ts::packetSize + whole.stats.skippedBytes +
            whole.stats.framingBytes !=
        size) {
        Fail("bytes neither in a packet nor skipped");
    }
    const Reading pieces = Read(input, &sizes);
    if (pieces.delivered != whole.delivered) Fail("PES differ when fed in pieces");
    if (!(pieces.stats == whole.stats)) Fail("counts differ when fed in pieces");
    if (!SameStreams(pieces.streams, whole.streams)) Fail("streams differ when fed in pieces");
    ReadAsDatagrams(input, sizes);
    if (!whole.delivered.pes.empty()) {
        const std::uint16_t pid = whole.delivered.pes.front().first;
        const Reading own = ReadOnePid(input, sizes, pid, false);
        const Reading inStore = ReadOnePid(input, sizes, pid, true);
        if (inStore.delivered != own.delivered)
            Fail("PES differ when assembled in the caller's store");
        if (!(inStore.stats == own.stats))
            Fail("counts differ when assembled in the caller's store");
    }
}

}  // namespace ttx::fuzz
