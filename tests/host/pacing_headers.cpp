// The pacing pages of magazine 7.
#include "tests/host/pacing_headers.h"

#include "tools/encoder/page_builder.h"

namespace ttx::test {
namespace {

constexpr std::uint32_t pacingMagazinePages = 700;

}  // namespace

Pes PacingPes(std::uint32_t index) {
    const std::uint32_t cycled = index % pacingIndexCycle;
    const std::uint32_t page = cycled % 100;
    const std::uint32_t subpage = cycled / 100;
    // The page in hex form 0x7TU; the subpage as subcode digits S2 and S1.
    const auto hexPage = static_cast<std::uint16_t>(0x700 | (page / 10) << 4 | page % 10);
    const auto subcode = static_cast<std::uint16_t>((subpage / 10) << 4 | subpage % 10);
    const encoder::PageBuilder header(hexPage, subcode);
    return encoder::PacketsToPes(header.Packets(), {}).front();
}

std::optional<std::uint32_t> PacingIndexOf(std::uint32_t code) {
    const std::uint32_t page = code / 100;
    if (page / 100 != 7) return std::nullopt;
    return page - pacingMagazinePages + 100 * (code % 100);
}

}  // namespace ttx::test
