// Writes the serve tests' recording into the current folder, made with the
// project's encoder: two teletext PIDs without PSI, as a receiver finds
// them from their PES and page headers alone.
//   two-services.ts  PID 0x0201 pages 100 and 101 (magazine 1), PID 0x0202
//                    subtitle page 888 only, flagged; 8 s of each
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/fixture_file.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/ts_muxer.h"

namespace {

using ttx::encoder::PageBuilder;

constexpr std::uint64_t second = 90000;
constexpr std::uint16_t pagesPid = 0x0201;
constexpr std::uint16_t subtitlesPid = 0x0202;

void Send(ttx::encoder::TsMuxer& muxer, std::uint16_t pid, const PageBuilder& page,
          std::uint64_t pts) {
    for (const auto& pes : page.Pes(pts)) muxer.WritePes(pid, pes);
}

PageBuilder Page(std::uint16_t number, const std::string& title) {
    PageBuilder page(number);
    page.Control({.erasePage = true}).Header("PAGES SERVICE").Row(2, title);
    return page;
}

PageBuilder Subtitle(unsigned index) {
    PageBuilder page(0x888);
    page.Control({.erasePage = true, .subtitle = true})
        .Row(22, "\x0B\x0B\x07Subtitle line " + std::to_string(index) + "\x0A\x0A");
    return page;
}

}  // namespace

int main() {
    ttx::encoder::TsMuxer muxer;
    for (unsigned i = 0; i < 16; ++i) {
        const std::uint64_t at = 10 * second + i * second / 2;
        Send(muxer, pagesPid, Page(0x100, "Index of the pages service"), at);
        Send(muxer, pagesPid, Page(0x101, "News of the pages service"), at + second / 4);
        if (i % 2 == 0) Send(muxer, subtitlesPid, Subtitle(i / 2), at + second / 8);
    }
    return ttx::test::WriteFixtureFile("serve_fixtures", "two-services.ts", muxer.Bytes()) ? 0 : 1;
}
