// Writes a small transport stream whose page 100 holds what the demo's pages
// do not show, for the browser test to find on the screen: double-height
// mosaics, held mosaics across colour codes, capitals in mosaic mode, the
// text block 0x7F and concealed mosaics. Teletext PES (EN 300 472) on one
// PID without PSI; a time-filling header ends the page (ETS 300 706).
#include <fstream>
#include <iostream>

#include "tools/encoder/page_builder.h"
#include "tools/encoder/ts_muxer.h"

namespace {

constexpr std::uint16_t teletextPid = 0x0200;
constexpr std::uint64_t firstPts = 90000;

}  // namespace

int main(int argc, char** argv) {
    using namespace ttx::encoder;
    if (argc != 2) {
        std::cerr << "usage: drawing_recording OUT.ts\n";
        return 2;
    }
    PageBuilder page(0x100);
    page.Header(" DRAWING")
        .Control({.erasePage = true})
        // Mosaic red, double height, four patterns; separated, the same four.
        .Row(2, "\x11\x0D\x23\x2C\x70\x35\x1A\x23\x2C\x70\x35")
        // Mosaic red, block, hold, mosaic green, mosaic yellow, middle pair.
        .Row(5, "\x11\x7F\x1E\x12\x13\x2C")
        // Mosaic green, block, capital A, block.
        .Row(6,
             "\x12\x7F"
             "A"
             "\x7F")
        // Alphanumeric yellow, the text block.
        .Row(7, "\x03\x7F")
        // Mosaic red, conceal, three blocks, mosaic green, block.
        .Row(8, "\x11\x18\x7F\x7F\x7F\x12\x7F");
    PageBuilder closing(0x1FF);
    closing.Control({.suppressHeader = true});

    TsMuxer mux;
    for (const auto& pes : page.Pes(firstPts)) mux.WritePes(teletextPid, pes);
    for (const auto& pes : closing.Pes(firstPts + 3600)) mux.WritePes(teletextPid, pes);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(mux.Bytes().data()),
              static_cast<std::streamsize>(mux.Bytes().size()));
    out.close();
    if (!out) {
        std::cerr << "drawing_recording: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
