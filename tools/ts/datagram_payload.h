// The transport stream inside one UDP datagram: as it came (whole 188-byte
// packets, any number of them), or wrapped in RTP (RFC 3550) with payload
// type 33, MPEG-2 TS (RFC 2250). The RTP header, its CSRC list, extension
// and padding are checked against the datagram's length before they are
// skipped.
#pragma once

#include <cstdint>
#include <span>

namespace ttx::ts {

// The bytes of the datagram that are transport stream. A datagram that is
// neither gives itself: the packet reader resynchronises on its own.
std::span<const std::uint8_t> DatagramPayload(std::span<const std::uint8_t> datagram);

}  // namespace ttx::ts
