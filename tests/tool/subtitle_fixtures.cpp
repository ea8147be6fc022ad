// Writes the small recordings of the subtitle golden cases into the current
// folder, made with the project's encoder: teletext PES without PSI, so
// that pages and languages are found from the page headers alone.
//   flagged.ts     PID 0x0101, German option bits, subtitle page 150 flagged
//                  (page 100 not), control codes between words, the last
//                  page still open when the recording ends
//   two-pids.ts    English 801 on PID 0x0201, Italian 777 on PID 0x0202
//   jumps.ts       page 888, whose PTS steps back and then jumps ahead
//   blank-page.ts  page 150 flagged, sent with blank rows and with none
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/encoder/page_builder.h"
#include "tools/encoder/ts_muxer.h"

namespace {

using ttx::encoder::ControlBits;
using ttx::encoder::PageBuilder;

constexpr std::uint64_t second = 90000;

class Recording {
  public:
    void Send(std::uint16_t pid, const PageBuilder& page, std::uint64_t pts) {
        for (const auto& pes : page.Pes(pts)) muxer.WritePes(pid, pes);
    }
    bool Write(const std::string& name) const {
        std::ofstream out(name, std::ios::binary);
        const auto& bytes = muxer.Bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) std::cerr << "subtitle_fixtures: cannot write " << name << '\n';
        return static_cast<bool>(out);
    }

  private:
    ttx::encoder::TsMuxer muxer;
};

// A subtitle page as broadcasters send it: flagged, boxed text on row 22
// (0x0B start box, 0x0D double height, 0x07 white), or rows given.
PageBuilder Subtitle(std::uint16_t page, std::uint8_t option, const std::string& row20,
                     const std::string& row22) {
    PageBuilder builder(page);
    builder.Control(ControlBits{.erasePage = true, .subtitle = true, .nationalOption = option});
    if (!row20.empty()) builder.Row(20, row20);
    if (!row22.empty()) builder.Row(22, row22);
    return builder;
}

PageBuilder Index(std::uint8_t option) {
    PageBuilder page(0x100);
    page.Control({.nationalOption = option}).Header("INDEX").Row(1, "Seite 100");
    return page;
}

bool Flagged() {
    Recording r;
    constexpr std::uint16_t pid = 0x0101;
    r.Send(pid, Index(1), 10 * second);
    // "Gr}n" is "Grün" in the German table; a colour code between two words.
    r.Send(pid, Subtitle(0x150, 1, "\x0D\x07Gr}ne\x03Wiese", ""), 11 * second);
    r.Send(pid, Index(1), 12 * second);
    r.Send(pid, Subtitle(0x150, 1, "", "\x0B\x0B\x07zwei\x06Zeilen\x0A\x0A"), 13 * second);
    r.Send(pid, Index(1), 14 * second);
    r.Send(pid,
           Subtitle(0x150, 1,
                    "\x07"
                    "Ende",
                    ""),
           15 * second);  // no header follows
    return r.Write("flagged.ts");
}

bool TwoPids() {
    Recording r;
    for (unsigned i = 0; i < 3; ++i) {
        const std::uint64_t at = (20 + 2 * i) * second;
        r.Send(0x0201,
               Subtitle(0x801, 0, "", "\x07Line " + std::to_string(i) + " _" + std::to_string(i)),
               at);
        r.Send(0x0202, Subtitle(0x777, 3, "", "\x07Riga " + std::to_string(i)), at + second / 2);
    }
    return r.Write("two-pids.ts");
}

bool Jumps() {
    Recording r;
    constexpr std::uint16_t pid = 0x0300;
    const std::uint64_t times[] = {100 * second,  102 * second,
                                   50 * second,   52 * second,     // back by 52 s
                                   7252 * second, 7254 * second};  // ahead by two hours
    for (unsigned i = 0; i < std::size(times); ++i) {
        r.Send(pid, Subtitle(0x888, 0, "", "\x07Text " + std::to_string(i + 1)), times[i]);
    }
    return r.Write("jumps.ts");
}

bool Empty() {
    Recording r;
    constexpr std::uint16_t pid = 0x0400;
    r.Send(pid, Subtitle(0x150, 1, "", ""), 10 * second);
    r.Send(pid, Subtitle(0x150, 1, "", ""), 11 * second);
    r.Send(pid, Subtitle(0x150, 1, "          ", ""), 12 * second);
    return r.Write("blank-page.ts");
}

}  // namespace

int main() { return Flagged() && TwoPids() && Jumps() && Empty() ? 0 : 1; }
