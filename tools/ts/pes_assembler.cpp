// PES reassembly on one PID, ISO/IEC 13818-1 2.4.3.6 (PES_packet_length) and
// 2.4.3.2 (a PES starts only where payload_unit_start_indicator is set).
#include "tools/ts/pes_assembler.h"

#include <algorithm>
#include <utility>

namespace ttx::ts {

namespace {

constexpr std::size_t lengthEnd = 6;  // prefix, stream_id and PES_packet_length

bool HasPrefix(const std::uint8_t* pes) {
    return pes[0] == 0x00 && pes[1] == 0x00 && pes[2] == 0x01;
}

std::size_t DeclaredSize(const std::uint8_t* pes) {
    return lengthEnd + (static_cast<std::size_t>(pes[4]) << 8 | pes[5]);
}

}  // namespace

PesAssembler::PesAssembler(PesHandler handler) : onPes(std::move(handler)) {}

void PesAssembler::AssembleInto(std::vector<std::uint8_t>& caller) {
    store = &caller;
    start = 0;
}

void PesAssembler::CarryOver(std::span<const std::uint8_t> previous) {
    const std::span<const std::uint8_t> held = previous.subspan(start, filled);
    start = 0;
    filled = 0;
    if (store->size() < held.size()) {
        Grow(held.size());
    }
    std::ranges::copy(held, store->begin());
    filled = held.size();
}

void PesAssembler::Start() {
    if (active) {
        if (Unbounded()) {
            Deliver(filled);
        } else {
            Drop();  // shorter than its PES_packet_length says
        }
    }
    filled = 0;
    active = true;
    nextCheck = lengthEnd;
    declared = 0;
}

void PesAssembler::Lose() {
    if (active) {
        Drop();
    }
}

void PesAssembler::Finish() {
    if (!active) {
        return;
    }
    if (Unbounded()) {
        Deliver(filled);
    } else {
        Drop();
    }
}

void PesAssembler::Check() {
    if (declared == 0) {
        // The fixed header is in: a start code that is wrong now stays wrong,
        // and the length is known from here on.
        const std::uint8_t* pes = store->data() + start;
        if (!HasPrefix(pes)) {
            Drop();
            return;
        }
        declared = DeclaredSize(pes);
        // A PES with no length ends at the next start, unless it outgrows
        // the limit first; one with a length ends there, well below it.
        nextCheck = declared == lengthEnd ? maxPesSize + 1 : declared;
        if (filled < nextCheck) {
            return;
        }
    }
    if (declared == lengthEnd) {
        Drop();
        return;
    }
    // Bytes after the declared end in the same packet are not part of it.
    Deliver(declared);
}

void PesAssembler::Grow(std::size_t more) {
    // Grown, never shrunk: after the first few PES of a PID the store holds
    // the next one without reallocating.
    store->resize(std::max(2 * store->size(), start + filled + more));
}

void PesAssembler::Deliver(std::size_t size) {
    onPes(Held().first(size));
    // In the caller's store each PES follows the last; the buffer holds one.
    if (store != &buffer) {
        start += size;
    }
    active = false;
    filled = 0;
}

bool PesAssembler::Unbounded() const { return declared == lengthEnd; }

void PesAssembler::Drop() {
    ++dropped;
    active = false;
    filled = 0;
}

}  // namespace ttx::ts
