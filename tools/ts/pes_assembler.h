// Reassembles the PES packets of one PID from transport packet payloads
// (ISO/IEC 13818-1 2.4.3.6 and 2.4.3.2): a PES starts in a packet with
// payload_unit_start set and is delivered whole, once, or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "tools/ts/ts_packet.h"

namespace ttx::ts {

class PesAssembler {
  public:
    // Receives one complete PES, from 00 00 01 to its last byte.
    using PesHandler = std::function<void(std::span<const std::uint8_t>)>;

    // Larger PES packets are dropped rather than held: teletext PES are a few
    // kilobytes, and an unbounded one must not take all memory.
    static constexpr std::size_t maxPesSize = 1 << 20;
    // The payload of a packet without an adaptation field.
    static constexpr std::size_t wholePayload = packetSize - TsPacket::headerSize;

    explicit PesAssembler(PesHandler onPes);
    // Holds a pointer to its own buffer.
    PesAssembler(const PesAssembler&) = delete;
    PesAssembler& operator=(const PesAssembler&) = delete;

    // From here on the PES are assembled in `store`, one after another from
    // its start, where the caller keeps them: each PES is then copied once,
    // from the packets to where it is used, and the span delivered points
    // into `store`, which the caller leaves alone while it is in use here.
    // Its size is room, not content: it only grows. Called before the first
    // payload.
    void AssembleInto(std::vector<std::uint8_t>& store);
    // The caller has swapped `store` for another vector: the PES in progress,
    // still in `previous` where it was, goes on at the start of the store.
    void CarryOver(std::span<const std::uint8_t> previous);

    // The payload of the PID's next packet. A PES ends when PES_packet_length
    // is reached or, when that is 0, at the next payload_unit_start; one that
    // falls short of a nonzero length there is dropped. Inline, for it runs
    // on every packet of the PID: copying the payload is all it does on most.
    void Add(bool unitStart, std::span<const std::uint8_t> payload) {
        if (unitStart) {
            Start();
        }
        if (!active) {
            return;  // the middle of a PES whose start was not seen
        }
        // The one copy a PES is made in.
        std::vector<std::uint8_t>& bytes = *store;
        if (bytes.size() - start - filled < payload.size()) {
            Grow(payload.size());
        }
        std::uint8_t* const to = bytes.data() + start + filled;
        if (payload.size() == wholePayload) {
            // Most payloads: a copy of a known size, made in place of a call.
            std::memcpy(to, payload.data(), wholePayload);
        } else {
            std::memcpy(to, payload.data(), payload.size());
        }
        filled += payload.size();
        if (filled >= nextCheck) {
            Check();
        }
    }

    // Packets were lost: the PES in progress is dropped, not delivered half.
    void Lose();

    // End of the input: a PES in progress is delivered when its
    // PES_packet_length is 0, dropped otherwise.
    void Finish();

    std::uint64_t Dropped() const { return dropped; }

  private:
    // A payload_unit_start: the PES in progress ends, a new one begins.
    void Start();
    // Makes room for `more` bytes after the `filled` ones.
    void Grow(std::size_t more);
    // The PES in progress has reached nextCheck bytes: its header is checked
    // once, then it is delivered whole or dropped as too long.
    void Check();
    // Whether the PES in progress has its fixed header and a
    // PES_packet_length of 0.
    bool Unbounded() const;
    std::span<const std::uint8_t> Held() const {
        return std::span<const std::uint8_t>(*store).subspan(start, filled);
    }
    // The first `size` bytes of the PES in progress are a whole PES.
    void Deliver(std::size_t size);
    void Drop();

    PesHandler onPes;
    std::vector<std::uint8_t> buffer;
    // The PES in progress: the `filled` bytes from `start` of the store, the
    // caller's or the buffer, whose start stays 0.
    std::vector<std::uint8_t>* store = &buffer;
    std::size_t start = 0;
    std::size_t filled = 0;
    bool active = false;
    // Of the PES in progress: the size of its header and body as its
    // PES_packet_length declares them, 0 until its fixed header is in; and
    // the size at which Check is next due.
    std::size_t declared = 0;
    std::size_t nextCheck = 0;
    std::uint64_t dropped = 0;
};

}  // namespace ttx::ts
