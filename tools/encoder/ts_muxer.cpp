// Transport packets of ISO/IEC 13818-1 2.4.3.2 (header) and 2.4.3.4
// (adaptation field with PCR and stuffing).
#include "tools/encoder/ts_muxer.h"

#include <algorithm>

namespace ttx::encoder {

namespace {

constexpr size_t kPidCount = 8192;
constexpr size_t kPayloadSize = kTsPacketSize - 4;
constexpr size_t kPcrFieldSize = 8;  // length, flags and the 6-byte PCR

uint8_t Byte(uint64_t value) { return static_cast<uint8_t>(value & 0xFF); }

// PCR: 33-bit base at 90 kHz, six reserved bits, 9-bit extension at 27 MHz.
void PutPcr(uint8_t* at, uint64_t pcr) {
    const uint64_t base = pcr / 300 & 0x1FFFFFFFFULL;
    const uint64_t extension = pcr % 300;
    at[0] = Byte(base >> 25);
    at[1] = Byte(base >> 17);
    at[2] = Byte(base >> 9);
    at[3] = Byte(base >> 1);
    at[4] = Byte((base & 1) << 7 | 0x7E | extension >> 8);
    at[5] = Byte(extension);
}

}  // namespace

TsMuxer::TsMuxer() : nextCounter(kPidCount, 0), packetCount(kPidCount, 0) {}

void TsMuxer::WritePes(uint16_t pid, std::span<const uint8_t> pes, std::optional<uint64_t> pcr) {
    size_t offset = WritePacket(pid, true, pcr, pes);
    while (offset < pes.size()) {
        offset += WritePacket(pid, false, std::nullopt, pes.subspan(offset));
    }
}

void TsMuxer::WriteSection(uint16_t pid, std::span<const uint8_t> section) {
    std::vector<uint8_t> payload = {0x00};  // pointer_field
    payload.insert(payload.end(), section.begin(), section.end());
    // PSI fills a packet with 0xFF after the section rather than with
    // adaptation-field stuffing (ISO/IEC 13818-1 2.4.4.2).
    payload.resize((payload.size() + kPayloadSize - 1) / kPayloadSize * kPayloadSize, 0xFF);
    const std::span<const uint8_t> all(payload);
    for (size_t offset = 0; offset < all.size(); offset += kPayloadSize) {
        WritePacket(pid, offset == 0, std::nullopt, all.subspan(offset, kPayloadSize));
    }
}

void TsMuxer::WritePcr(uint16_t pid, uint64_t pcr) { WritePacket(pid, false, pcr, {}); }

void TsMuxer::WriteBytes(std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void TsMuxer::InjectFault(uint16_t pid, unsigned index, Fault fault) {
    const uint16_t p = static_cast<uint16_t>(pid & 0x1FFF);
    faults.push_back({p, packetCount[p] + index, fault});
}

void TsMuxer::CutEnd(size_t count) {
    out.erase(out.end() - static_cast<std::ptrdiff_t>(std::min(count, out.size())), out.end());
}

std::vector<uint8_t> TsMuxer::TakeBytes() {
    std::vector<uint8_t> taken;
    taken.swap(out);
    return taken;
}

size_t TsMuxer::WritePacket(uint16_t pid, bool unitStart, std::optional<uint64_t> pcr,
                            std::span<const uint8_t> payload) {
    const uint16_t p = static_cast<uint16_t>(pid & 0x1FFF);
    const size_t take = std::min(payload.size(), kPayloadSize - (pcr ? kPcrFieldSize : 0));
    const size_t adaptationSize = kPayloadSize - take;  // length byte included; 0: none

    if (TakeFault(p, Fault::kContinuityJump)) {
        nextCounter[p] = static_cast<uint8_t>((nextCounter[p] + 1) & 0x0F);
    }
    // The counter advances only on packets with payload (2.4.3.3).
    uint8_t counter = nextCounter[p];
    if (take > 0) {
        nextCounter[p] = static_cast<uint8_t>((counter + 1) & 0x0F);
    } else {
        counter = static_cast<uint8_t>((counter + 15) & 0x0F);
    }
    const unsigned control = (adaptationSize > 0 ? 2U : 0U) | (take > 0 ? 1U : 0U);

    std::array<uint8_t, kTsPacketSize> packet{};
    packet.fill(0xFF);
    packet[0] = 0x47;
    packet[1] = static_cast<uint8_t>((TakeFault(p, Fault::kTransportError) ? 0x80U : 0U) |
                                     (unitStart ? 0x40U : 0U) | p >> 8);
    packet[2] = Byte(p);
    packet[3] = static_cast<uint8_t>(control << 4 | counter);
    if (adaptationSize > 0) {
        packet[4] = static_cast<uint8_t>(adaptationSize - 1);
    }
    if (adaptationSize > 1) {
        packet[5] = pcr ? 0x10 : 0x00;  // PCR_flag
        if (pcr) {
            PutPcr(&packet[6], *pcr);
        }
    }
    std::copy_n(payload.begin(), take,
                packet.begin() + static_cast<std::ptrdiff_t>(4 + adaptationSize));

    const int copies = TakeFault(p, Fault::kDuplicate) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        out.insert(out.end(), packet.begin(), packet.end());
    }
    ++packetCount[p];
    return take;
}

bool TsMuxer::TakeFault(uint16_t pid, Fault fault) {
    const auto it = std::find_if(faults.begin(), faults.end(), [&](const PendingFault& f) {
        return f.pid == pid && f.packetIndex == packetCount[pid] && f.fault == fault;
    });
    if (it == faults.end()) {
        return false;
    }
    faults.erase(it);
    return true;
}

}  // namespace ttx::encoder
