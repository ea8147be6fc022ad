// Reassembles the PSI sections of one PID (ISO/IEC 13818-1 2.4.4.1-2):
// pointer_field, sections spanning packets, several sections in a packet and
// 0xFF stuffing; long-form sections must pass their CRC-32.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ttx::ts {

class SectionAssembler {
  public:
    // Receives one complete section that passed its CRC, CRC included;
    // repeat: a long-form section byte for byte the one that passed last,
    // which PSI sends many times a second and a handler may pass over.
    using SectionHandler = std::function<void(std::span<const std::uint8_t>, bool repeat)>;

    explicit SectionAssembler(SectionHandler onSection);

    // The payload of the PID's next packet.
    void Add(bool unitStart, std::span<const std::uint8_t> payload);

    // Packets were lost: the section in progress is dropped.
    void Lose();

    std::uint64_t CrcErrors() const { return crcErrors; }

  private:
    void Extract();
    void Deliver(std::span<const std::uint8_t> section);

    SectionHandler onSection;
    std::vector<std::uint8_t> buffer;
    // The last long-form section that passed its CRC: PSI repeats its
    // sections unchanged many times a second, and the same bytes pass again.
    std::vector<std::uint8_t> lastPassed;
    bool active = false;
    std::uint64_t crcErrors = 0;
};

}  // namespace ttx::ts
