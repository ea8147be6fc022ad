// Writes the small recordings of the screen golden cases into the current
// folder, made with the project's encoder: teletext PES without PSI on PID
// 0x0101, so that no language is named and each page's header chooses its
// letters.
//   erased.ts   page 100 sent with two rows, then again with its erase bit
//               and a third row only; page 101 the same without the erase
//               bit, so that its first rows stay on screen
//   subsets.ts  page 100 with the Swedish option in its header, 101 with
//               the German one, 102 English with an X/26 packet that puts
//               a grave accent on one letter and puts a G2 character over
//               another
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/fixture_file.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/ts_muxer.h"

namespace {

using ttx::encoder::ControlBits;
using ttx::encoder::PageBuilder;
using ttx::encoder::TeletextPacket;

constexpr std::uint64_t second = 90000;
constexpr std::uint16_t pid = 0x0101;

class Recording {
  public:
    void Send(const PageBuilder& page, std::uint64_t pts) {
        for (const auto& pes : page.Pes(pts)) muxer.WritePes(pid, pes);
    }
    bool Write(const std::string& name) const {
        return ttx::test::WriteFixtureFile("screen_fixtures", name, muxer.Bytes());
    }

  private:
    ttx::encoder::TsMuxer muxer;
};

// The time-filling header that completes the last page of magazine 1.
PageBuilder Filler() {
    PageBuilder page(0x1FF);
    page.Header("FILLER");
    return page;
}

PageBuilder Page(std::uint16_t number, const ControlBits& bits) {
    PageBuilder page(number);
    page.Control(bits).Header("SCREEN");
    return page;
}

bool Erased() {
    Recording r;
    PageBuilder first = Page(0x100, {});
    first.Row(2, "Row A, first reception").Row(3, "Row A too");
    r.Send(first, 10 * second);
    PageBuilder kept = Page(0x101, {});
    kept.Row(2, "Kept row, first reception");
    r.Send(kept, 11 * second);
    PageBuilder erased = Page(0x100, {.erasePage = true});
    erased.Row(5, "Row B, after the erase bit");
    r.Send(erased, 12 * second);
    PageBuilder added = Page(0x101, {});
    added.Row(5, "Added row, no erase bit");
    r.Send(added, 13 * second);
    r.Send(Filler(), 14 * second);
    return r.Write("erased.ts");
}

// X/26 with designation code 0 for row 2 of "Colere: 10 x": a grave accent
// on the 'e' at column 3 (shown "Colère") and G2's 0x23, the pound sign, over
// the 'x' at column 11; a termination marker ends the placements.
TeletextPacket Enhancement() {
    using ttx::encoder::TripletValue;
    const std::uint32_t triplets[] = {
        TripletValue(42, 0x04, 0),     // row address 42: row 2, column 0
        TripletValue(3, 0x11, 'e'),    // column 3: 'e' with mark 1, the grave accent
        TripletValue(11, 0x0F, 0x23),  // column 11: a G2 character
        TripletValue(63, 0x1F, 0),
    };
    return ttx::encoder::EnhancementPacket(1, 26, 0, triplets);
}

bool Subsets() {
    Recording r;
    // Swedish: 0x7B is a-diaeresis, 0x7D a-ring.
    PageBuilder swedish = Page(0x100, {.nationalOption = 2});
    swedish.Row(2, "H{r }r det");
    r.Send(swedish, 10 * second);
    // German: 0x7D is u-diaeresis, 0x7E sharp s.
    PageBuilder german = Page(0x101, {.nationalOption = 1});
    german.Row(2, "Gr}n und gro~");
    r.Send(german, 11 * second);
    PageBuilder english = Page(0x102, {});
    english.Add(Enhancement()).Row(2, "Colere: 10 x");
    r.Send(english, 12 * second);
    r.Send(Filler(), 13 * second);
    return r.Write("subsets.ts");
}

}  // namespace

int main() { return Erased() && Subsets() ? 0 : 1; }
