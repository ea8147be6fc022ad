// Transport packets of ISO/IEC 13818-1 2.4.3.2 (header) and 2.4.3.4
// (adaptation field with PCR and stuffing).
#include "tools/encoder/ts_muxer.h"

#include <algorithm>

namespace ttx::encoder {

namespace {

// Cuts PES packets, sections and lone PCRs into 188-byte transport packets collected in one
// buffer. Apart from WriteBytes, all output goes through WritePacket, which takes as much payload
// as fits, fills the rest with an adaptation field and returns the number of bytes taken, so the
// caller knows where to go on. Continuity counters and packet counts are kept per PID. InjectFault
// queues a fault for a packet index, and WritePacket uses it up when that index is reached, so
// faults must be queued before their packet is written.
constexpr std::size_t pidCount = 8192;
constexpr std::size_t payloadSize = tsPacketSize - 4;
constexpr std::size_t pcrFieldSize = 8;  // length, flags and the 6-byte PCR

std::uint8_t Byte(std::uint64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// PCR: 33-bit base at 90 kHz, six reserved bits, 9-bit extension at 27 MHz.
void PutPcr(std::uint8_t* at, std::uint64_t pcr) {
    // A PCR of 270,000,000 (10 s) gives base 900,000 and extension 0.
    const std::uint64_t base = pcr / 300 & 0x1FFFFFFFFULL;
    const std::uint64_t extension = pcr % 300;
    at[0] = Byte(base >> 25);
    at[1] = Byte(base >> 17);
    at[2] = Byte(base >> 9);
    at[3] = Byte(base >> 1);
    // Holds the lowest base bit, the six reserved bits as ones, and the top bit of the extension.
    at[4] = Byte((base & 1) << 7 | 0x7E | extension >> 8);
    at[5] = Byte(extension);
}

}  // namespace

TsMuxer::TsMuxer() : nextCounter(pidCount, 0), packetCount(pidCount, 0) {}

void TsMuxer::WritePes(std::uint16_t pid, std::span<const std::uint8_t> pes,
                       std::optional<std::uint64_t> pcr) {
    // Written outside the loop, so even an empty PES produces one packet with the start flag.
    std::size_t offset = WritePacket(pid, true, pcr, pes);
    while (offset < pes.size()) {
        offset += WritePacket(pid, false, std::nullopt, pes.subspan(offset));
    }
}

void TsMuxer::WriteSection(std::uint16_t pid, std::span<const std::uint8_t> section) {
    std::vector<std::uint8_t> payload = {0x00};  // pointer_field
    payload.insert(payload.end(), section.begin(), section.end());
    // PSI fills a packet with 0xFF after the section rather than with
    // adaptation-field stuffing (ISO/IEC 13818-1 2.4.4.2).
    payload.resize((payload.size() + payloadSize - 1) / payloadSize * payloadSize, 0xFF);
    const std::span<const std::uint8_t> all(payload);
    // The payload is now a multiple of 184 bytes, so no packet here gets an adaptation field. A
    // 183-byte section and its pointer_field fill one packet; one byte more needs a second.
    for (std::size_t offset = 0; offset < all.size(); offset += payloadSize) {
        WritePacket(pid, offset == 0, std::nullopt, all.subspan(offset, payloadSize));
    }
}

void TsMuxer::WritePcr(std::uint16_t pid, std::uint64_t pcr) { WritePacket(pid, false, pcr, {}); }

void TsMuxer::WriteBytes(std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void TsMuxer::InjectFault(std::uint16_t pid, unsigned index, Fault fault) {
    const std::uint16_t p = static_cast<std::uint16_t>(pid & 0x1FFF);
    // Stored as an absolute index: with 5 packets already written on the PID, index 2 means packet
    // 7.
    faults.push_back({p, packetCount[p] + index, fault});
}

void TsMuxer::CutEnd(std::size_t count) {
    out.erase(out.end() - static_cast<std::ptrdiff_t>(std::min(count, out.size())), out.end());
}

std::vector<std::uint8_t> TsMuxer::TakeBytes() {
    std::vector<std::uint8_t> taken;
    taken.swap(out);
    return taken;
}

std::size_t TsMuxer::WritePacket(std::uint16_t pid, bool unitStart,
                                 std::optional<std::uint64_t> pcr,
                                 std::span<const std::uint8_t> payload) {
    const std::uint16_t p = static_cast<std::uint16_t>(pid & 0x1FFF);
    // 184 bytes fit without a PCR and 176 with one.
    const std::size_t take = std::min(payload.size(), payloadSize - (pcr ? pcrFieldSize : 0));
    const std::size_t adaptationSize = payloadSize - take;  // length byte included; 0: none

    // Must come before the counter is read, so that this packet already shows the gap.
    if (TakeFault(p, Fault::continuityJump)) {
        nextCounter[p] = static_cast<std::uint8_t>((nextCounter[p] + 1) & 0x0F);
    }
    // The counter advances only on packets with payload (2.4.3.3).
    std::uint8_t counter = nextCounter[p];
    if (take > 0) {
        nextCounter[p] = static_cast<std::uint8_t>((counter + 1) & 0x0F);
    } else {
        // Adding 15 modulo 16 steps back by one, which repeats the counter of the last packet with
        // payload; a next value of 0 gives 15.
        counter = static_cast<std::uint8_t>((counter + 15) & 0x0F);
    }
    // adaptation_field_control: 1 is payload only, 2 adaptation field only, 3 both.
    const unsigned control = (adaptationSize > 0 ? 2U : 0U) | (take > 0 ? 1U : 0U);

    std::array<std::uint8_t, tsPacketSize> packet{};
    // The stuffing bytes of the adaptation field come from this fill; later writes cover only the
    // bytes that carry something.
    packet.fill(0xFF);
    packet[0] = 0x47;
    packet[1] = static_cast<std::uint8_t>((TakeFault(p, Fault::transportError) ? 0x80U : 0U) |
                                          (unitStart ? 0x40U : 0U) | p >> 8);
    packet[2] = Byte(p);
    packet[3] = static_cast<std::uint8_t>(control << 4 | counter);
    if (adaptationSize > 0) {
        // The length byte does not count itself. A 183-byte payload leaves one byte, sent as
        // length 0 with no flags byte after it.
        packet[4] = static_cast<std::uint8_t>(adaptationSize - 1);
    }
    if (adaptationSize > 1) {
        packet[5] = pcr ? 0x10 : 0x00;  // PCR_flag
        if (pcr) {
            PutPcr(&packet[6], *pcr);
        }
    }
    std::copy_n(payload.begin(), take,
                packet.begin() + static_cast<std::ptrdiff_t>(4 + adaptationSize));

    const int copies = TakeFault(p, Fault::duplicate) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        out.insert(out.end(), packet.begin(), packet.end());
    }
    // Counts a duplicated packet once, and only after the TakeFault calls above, which compare
    // against the index of the current packet.
    ++packetCount[p];
    return take;
}

bool TsMuxer::TakeFault(std::uint16_t pid, Fault fault) {
    const auto it = std::find_if(faults.begin(), faults.end(), [&](const PendingFault& f) {
        return f.pid == pid && f.packetIndex == packetCount[pid] && f.fault == fault;
    });
    if (it == faults.end()) {
        return false;
    }
    // Erased so that it fires once; the same fault queued twice for one packet leaves the second
    // entry behind.
    faults.erase(it);
    return true;
}

}  // namespace ttx::encoder
