// PES reassembly on one PID, ISO/IEC 13818-1 2.4.3.6 (PES_packet_length) and
// 2.4.3.2 (a PES starts only where payload_unit_start_indicator is set).
#include "tools/ts/pes_assembler.h"

#include <utility>

namespace ttx::ts {

namespace {

constexpr std::size_t lengthEnd = 6;  // prefix, stream_id and PES_packet_length

bool HasPrefix(const std::vector<std::uint8_t>& pes) {
    return pes.size() >= 3 && pes[0] == 0x00 && pes[1] == 0x00 && pes[2] == 0x01;
}

std::size_t DeclaredSize(const std::vector<std::uint8_t>& pes) {
    return lengthEnd + (static_cast<std::size_t>(pes[4]) << 8 | pes[5]);
}

}  // namespace

PesAssembler::PesAssembler(PesHandler handler) : onPes(std::move(handler)) {}

void PesAssembler::Add(bool unitStart, std::span<const std::uint8_t> payload) {
    if (unitStart) {
        if (active) {
            const bool unbounded = buffer.size() >= lengthEnd && DeclaredSize(buffer) == lengthEnd;
            if (unbounded) {
                onPes(buffer);
            } else {
                Drop();  // shorter than its PES_packet_length says
            }
        }
        buffer.clear();
        active = true;
    }
    if (!active) {
        return;  // the middle of a PES whose start was not seen
    }
    buffer.insert(buffer.end(), payload.begin(), payload.end());
    CompleteIfLong();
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
    if (buffer.size() >= lengthEnd && DeclaredSize(buffer) == lengthEnd) {
        onPes(buffer);
        active = false;
        buffer.clear();
    } else {
        Drop();
    }
}

void PesAssembler::CompleteIfLong() {
    if (buffer.size() >= 3 && !HasPrefix(buffer)) {
        Drop();
        return;
    }
    if (buffer.size() < lengthEnd) {
        return;
    }
    const std::size_t declared = DeclaredSize(buffer);
    if (declared > lengthEnd && buffer.size() >= declared) {
        // Bytes after the declared end in the same packet are not part of it.
        onPes(std::span<const std::uint8_t>(buffer).first(declared));
        active = false;
        buffer.clear();
    } else if (buffer.size() > maxPesSize) {
        Drop();
    }
}

void PesAssembler::Drop() {
    ++dropped;
    active = false;
    buffer.clear();
}

}  // namespace ttx::ts
