// The page headers (packet X/0, ETS 300 706 9.3.1) in a teletext PES's data
// units (EN 300 472), read as the module's decoder reads them, with its
// Hamming and bit-order tables and its PES layout.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace ttx::tool {

struct PageHeaderFields {
    int magazine = 0;                  // 1 to 8
    std::optional<std::int32_t> page;  // 100 to 899; none for a hex page (time filling)
    bool subtitle = false;             // C6
    std::uint8_t nationalOption = 0;   // C12 C13 C14, C12 the most significant
};

// Calls onHeader for each page header of `pes`, in order; nothing for a PES
// that is not private_stream_1.
void ForEachPageHeader(std::span<const std::uint8_t> pes,
                       const std::function<void(const PageHeaderFields&)>& onHeader);

}  // namespace ttx::tool
