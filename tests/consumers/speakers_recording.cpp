// Writes the recording the subtitle consumers are checked with: page 888 as
// broadcasters send subtitles (C6 set, C7 suppressing the header, boxed
// double-height rows, ETS 300 706 clauses 9.3.1 and 12.2) with two speakers,
// yellow on row 20 and cyan on row 22, then a header that erases the page
// with C4 and sends no rows. PAT, PMT and a teletext descriptor naming page
// 888 as English subtitles (EN 300 468), PES with PTS and PCR (EN 300 472).
//   speakers.ts        the subtitle from 1.0 s, erased at 4.0 s, the end at 5.0 s
//   speakers-shown.ts  the same up to 2.0 s, while the subtitle is on screen
// Usage: speakers_recording FOLDER
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/fixture_file.h"
#include "tools/encoder/demo_pages.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"

namespace {

using namespace ttx::encoder;

constexpr std::uint16_t pmtPid = 0x0100;
constexpr std::uint16_t teletextPid = 0x0200;
constexpr std::uint64_t second = 90000;
constexpr std::uint64_t firstPts = 10 * second;

// Spoken on row 20 in yellow and on row 22 in cyan.
constexpr std::array<const char*, 2> speakerLines = {"Where were you last night?",
                                                     "Out with the others."};

// Double height, start box twice (as broadcasters send it), the speaker's
// colour, the words, end box twice; centred as the demo's subtitles are.
std::string SpeakerRow(char colour, const std::string& words) {
    const std::string boxed = std::string("\x0D\x0B\x0B") + colour + words + "\x0A\x0A";
    return std::string((40 - boxed.size()) / 2, ' ') + boxed;
}

PageBuilder SubtitlePage(bool withSpeakers) {
    PageBuilder page(0x888);
    page.Control({.erasePage = true, .subtitle = true, .suppressHeader = true});
    if (withSpeakers) {
        page.Row(20, SpeakerRow('\x03', speakerLines[0]));  // yellow
        page.Row(22, SpeakerRow('\x06', speakerLines[1]));  // cyan
    }
    return page;
}

class Recording {
  public:
    // PSI, then `page` and a time-filling header that completes it at once,
    // in subtitle data units at `pts`, the PCR 100 ms before it.
    void Send(const PageBuilder* page, std::uint64_t pts) {
        const std::array<PatProgram, 1> programs = {{{1, pmtPid}}};
        mux.WriteSection(0x0000, PatSection(1, programs));
        const std::array<TeletextEntry, 1> entries = {
            {{.language = "eng", .teletextType = 2, .magazine = 8, .pageBcd = 0x88}}};
        PmtFields pmt;
        pmt.pcrPid = teletextPid;
        pmt.streams.push_back({0x06, teletextPid, TeletextDescriptor(entries)});
        mux.WriteSection(pmtPid, PmtSection(pmt));
        mux.WritePcr(teletextPid, (pts - second / 10) * 300);
        if (page != nullptr) {
            for (const auto& pes : page->Pes(pts, subtitleData)) mux.WritePes(teletextPid, pes);
        }
        for (const auto& pes : DemoClosingHeader(0x8FF).Pes(pts, subtitleData)) {
            mux.WritePes(teletextPid, pes);
        }
    }

    bool Write(const std::string& path) const {
        return ttx::test::WriteFixtureFile("speakers_recording", path, mux.Bytes());
    }

  private:
    TsMuxer mux;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: speakers_recording FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const PageBuilder speakers = SubtitlePage(true);
    const PageBuilder erased = SubtitlePage(false);
    Recording shown;
    shown.Send(nullptr, firstPts);
    shown.Send(&speakers, firstPts + second);
    shown.Send(nullptr, firstPts + 2 * second);
    Recording whole;
    whole.Send(nullptr, firstPts);
    whole.Send(&speakers, firstPts + second);
    whole.Send(&erased, firstPts + 4 * second);
    whole.Send(nullptr, firstPts + 5 * second);
    return shown.Write(folder + "/speakers-shown.ts") && whole.Write(folder + "/speakers.ts") ? 0
                                                                                              : 1;
}
