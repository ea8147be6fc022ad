// Builds an MPEG transport stream of 188-byte packets (ISO/IEC 13818-1
// 2.4.3): PES packets and PSI sections split over packets with continuity
// counters per PID, adaptation-field stuffing and PCR, and faults injected on
// purpose to test readers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ttx::encoder {

inline constexpr std::size_t tsPacketSize = 188;

enum class Fault {
    continuityJump,  // the counter skips a value, as if a packet was lost
    transportError,  // transport_error_indicator set, packet otherwise intact
    duplicate,       // the packet is sent twice with the same counter
};

class TsMuxer {
  public:
    TsMuxer();

    // Splits `pes` over packets of `pid`; the first has payload_unit_start
    // set and, when `pcr` (27 MHz) is given, carries it; the last is filled
    // up with adaptation-field stuffing.
    void WritePes(std::uint16_t pid, std::span<const std::uint8_t> pes,
                  std::optional<std::uint64_t> pcr = std::nullopt);

    // Sends `section` after a pointer_field of 0; 0xFF fills the last packet.
    void WriteSection(std::uint16_t pid, std::span<const std::uint8_t> section);

    // An adaptation-field-only packet carrying `pcr` (27 MHz); the PID's
    // continuity counter does not advance.
    void WritePcr(std::uint16_t pid, std::uint64_t pcr);

    // Bytes between packets, sent as they are: garbage, or a cut packet.
    void WriteBytes(std::span<const std::uint8_t> bytes);

    // Gives `fault` to the packet on `pid` that is the `index`th from now
    // (0: the next one written on that PID).
    void InjectFault(std::uint16_t pid, unsigned index, Fault fault);

    // Removes the last `count` bytes, cutting the final packet short.
    void CutEnd(std::size_t count);

    const std::vector<std::uint8_t>& Bytes() const { return out; }

    // Hands over the bytes written so far; counters and pending faults stay.
    std::vector<std::uint8_t> TakeBytes();

  private:
    struct PendingFault {
        std::uint16_t pid;
        std::uint32_t packetIndex;  // counted over the whole stream on that PID
        Fault fault;
    };

    // Writes one packet with as much of `payload` as fits and returns how
    // many payload bytes it took.
    std::size_t WritePacket(std::uint16_t pid, bool unitStart, std::optional<std::uint64_t> pcr,
                            std::span<const std::uint8_t> payload);
    bool TakeFault(std::uint16_t pid, Fault fault);

    std::vector<std::uint8_t> nextCounter;   // per PID
    std::vector<std::uint32_t> packetCount;  // per PID
    std::vector<PendingFault> faults;
    std::vector<std::uint8_t> out;
};

}  // namespace ttx::encoder
