// Tells the size of a transport stream's packets from its first bytes and
// hands on plain 188-byte packets (ISO/IEC 13818-1 2.4.3): 188-byte packets
// as they are, 192-byte ones (a 4-byte arrival timestamp before each
// packet, as BDAV/M2TS recorders write) and 204-byte ones (16 bytes of
// Reed-Solomon parity after each, EN 300 429 and EN 50083-9) with the extra
// bytes left out. Input in which no run of packets of any size begins within
// searchLimit bytes is no transport stream and is refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tools/ts/ts_packet.h"

namespace ttx::ts {

class PacketFraming {
  public:
    // Receives the bytes of the 188-byte stream in order, in pieces.
    using Output = std::function<void(std::span<const std::uint8_t> bytes)>;

    static constexpr std::array<std::size_t, 3> frameSizes = {188, 192, 204};
    // Sync bytes one frame apart that settle the frame size: more than a
    // packet synchroniser locks on, so that the rare 0x47 of random bytes
    // every 188, 192 or 204 bytes five times over (odds about 1 in 10^12 at
    // an offset) does not make a stream of noise.
    static constexpr std::size_t detectCount = 5;
    // Bytes searched for a run of sync bytes before the input is refused.
    static constexpr std::size_t searchLimit = 4u << 20;

    explicit PacketFraming(Output output);

    // The decision waits for the bytes it depends on: any split of the
    // input gives the same output.
    void Feed(std::span<const std::uint8_t> data);
    // End of input: an input too short for a run settles the size with
    // the syncs it has; one that settles none is taken as 188-byte packets.
    void Finish();

    // 188, 192 or 204; 0 while it is not known.
    std::size_t FrameSize() const { return frameSize; }
    // No run of packets began in the first searchLimit bytes: all the
    // input is skipped and nothing is handed on.
    bool Refused() const { return refused; }

    std::uint64_t SyncLosses() const { return syncLosses; }
    // Bytes left out in a 192- or 204-byte stream that lie in no frame.
    std::uint64_t SkippedBytes() const { return skippedBytes; }
    // Timestamps and parity left out around the 188-byte packets.
    std::uint64_t FramingBytes() const { return framingBytes; }

  private:
    void Detect(bool atEnd);
    // Steps through `pending` in a 192- or 204-byte stream; gives how many
    // bytes it consumed, the packets found appended to `packets`.
    std::size_t Unframe(bool atEnd);
    // Hands on the packet of the frame at `at`, which starts with a sync
    // byte, unless the frame proves to be garbage; false to wait for more.
    bool StepLocked(std::size_t& at, bool atEnd);
    bool StepSearching(std::size_t& at, bool atEnd);
    // Whether sync bytes lie every `stride` bytes from `at`, `count` in all;
    // `lenient`: those past the end of pending count as agreeing.
    bool SyncsAgree(std::size_t at, std::size_t stride, std::size_t count, bool lenient) const;

    Output output;
    std::vector<std::uint8_t> pending;  // held for the decision, or a frame's lookahead
    std::vector<std::uint8_t> packets;  // 188-byte packets of a Feed, handed on together
    std::size_t searched = 0;           // offsets of pending tried for a run while detecting
    std::size_t frameSize = 0;
    std::size_t gap = 0;  // extra bytes still to leave out before the next packet
    bool locked = true;
    bool refused = false;
    std::uint64_t syncLosses = 0;
    std::uint64_t skippedBytes = 0;
    std::uint64_t framingBytes = 0;
};

}  // namespace ttx::ts
