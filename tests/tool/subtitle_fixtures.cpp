// Writes the small recordings of the subtitle golden cases into the current
// folder, made with the project's encoder: teletext PES without PSI, so
// that pages and languages are found from the page headers alone.
//   flagged.ts     PID 0x0101, German option bits, subtitle page 150 flagged
//                  (page 100 not), control codes between words, the last
//                  page still open when the recording ends
//   two-pids.ts    English 801 on PID 0x0201, Italian 777 on PID 0x0202
//   jumps.ts       page 888, whose PTS steps back and then jumps ahead
//   blank-page.ts  page 150 flagged, sent with blank rows and with none
//   screen.ts      page 888 as a viewer sees it: rows kept and erased, rows
//                  outside any reception, a byte whose parity failed, boxed
//                  text, two coloured speakers, an erasing header with no
//                  rows; page 889 with the Swedish option bits
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/fixture_file.h"
#include "tools/encoder/byte_coding.h"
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
    // Packets without a page header of their own.
    void SendPackets(std::uint16_t pid, const std::vector<ttx::encoder::TeletextPacket>& packets,
                     std::uint64_t pts) {
        for (const auto& pes : ttx::encoder::PacketsToPes(packets, {.pts = pts})) {
            muxer.WritePes(pid, pes);
        }
    }
    bool Write(const std::string& name) const {
        return ttx::test::WriteFixtureFile("subtitle_fixtures", name, muxer.Bytes());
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

// A display row whose byte at `column` fails its odd parity.
ttx::encoder::TeletextPacket RowWithParityError(int magazine, int row, const std::string& chars,
                                                std::size_t column) {
    std::vector<std::uint8_t> data(40, ttx::encoder::OddParity(' '));
    for (std::size_t i = 0; i < chars.size() && i < data.size(); ++i) {
        data[i] = ttx::encoder::OddParity(static_cast<std::uint8_t>(chars[i]));
    }
    data[column] ^= 0x80;
    return ttx::encoder::RawPacket(magazine, row, data);
}

// Page 888 without the erase bit: its rows add to what is on screen.
PageBuilder Adding(const std::string& row22) {
    PageBuilder builder(0x888);
    builder.Control(ControlBits{.subtitle = true}).Row(22, row22);
    return builder;
}

bool Screen() {
    Recording r;
    constexpr std::uint16_t pid = 0x0500;
    // A row of magazine 8 before any header: no page's.
    r.SendPackets(pid, {ttx::encoder::DisplayRowPacket(8, 5, "\x17\x7F\x7F before the header")},
                  10 * second);
    r.Send(pid, Subtitle(0x888, 0, "\x07One", ""), 11 * second);
    // Without the erase bit the first row stays: roll-up captions.
    r.Send(pid, Adding("\x07Two"), 12 * second);
    // Boxed text: only the box shows.
    r.Send(pid, Subtitle(0x888, 0, "", "Off air \x0B\x0B\x07In the box\x0A\x0A"), 14 * second);
    // Rows after a header of the hex page 8C7 belong to no page.
    PageBuilder hex(0x8C7);
    hex.Row(21, "\x07not a subtitle");
    r.Send(pid, hex, 15 * second);
    r.Send(pid,
           Subtitle(0x888, 0, "",
                    "\x07"
                    "After a hex page"),
           16 * second);
    // Two speakers in their colours, boxed and double height, as on air.
    r.Send(pid,
           Subtitle(0x888, 0, "\x0D\x0B\x0B\x03Yellow speaks\x0A\x0A",
                    "\x0D\x0B\x0B\x06"
                    "Cyan answers\x0A\x0A"),
           17 * second);
    // A byte that fails its parity shows as a space.
    PageBuilder damaged(0x888);
    damaged.Control(ControlBits{.erasePage = true, .subtitle = true})
        .Add(RowWithParityError(8, 22, "\x07Parity-fault", 7));
    r.Send(pid, damaged, 19 * second);
    // An erasing header with no rows clears the screen.
    r.Send(pid, Subtitle(0x888, 0, "", ""), 20 * second);
    r.Send(pid, Subtitle(0x888, 0, "", "\x07Last"), 22 * second);
    // Page 889's own option bits: Swedish, where 0x7B is a-umlaut.
    r.Send(pid,
           Subtitle(0x889, 2, "",
                    "\x07"
                    "F{r"),
           23 * second);
    r.Send(pid, Subtitle(0x888, 0, "", ""), 24 * second);
    return r.Write("screen.ts");
}

}  // namespace

int main() { return Flagged() && TwoPids() && Jumps() && Empty() && Screen() ? 0 : 1; }
