// The page headers (packet X/0, ETS 300 706 9.3.1) in a teletext PES's data
// units (EN 300 472), read by the module's own walk and header rules.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "teletext/unit_walk.h"

namespace ttx::tool {

struct PageHeaderFields {
    int magazine = 0;                  // 1 to 8
    std::optional<std::int32_t> page;  // 100 to 899; none for a hex page (time filling)
    bool subtitle = false;             // C6
    std::uint8_t nationalOption = 0;   // C12 C13 C14, C12 the most significant
};

// The fields of the header that the walk met at `address`, with its 40 data
// bytes.
PageHeaderFields ReadPageHeader(PacketAddress address, const std::uint8_t* bytes);

// A sink of the module's walk that hands each page header's fields, in the
// order of the units, to onHeader.
template <class OnHeader>
class HeaderFieldsSink : public HeaderSink {
  public:
    explicit HeaderFieldsSink(OnHeader headers) : onHeader(std::move(headers)) {}

    void Header(PacketAddress address, const std::uint8_t* bytes) {
        onHeader(ReadPageHeader(address, bytes));
    }

  private:
    OnHeader onHeader;
};

// Calls onHeader for each page header of `pes`, in order; nothing for a PES
// that the module takes nothing of.
template <class OnHeader>
void ForEachPageHeader(std::span<const std::uint8_t> pes, OnHeader onHeader) {
    HeaderFieldsSink<OnHeader> sink(std::move(onHeader));
    WalkPes(pes, false, sink);
}

}  // namespace ttx::tool
