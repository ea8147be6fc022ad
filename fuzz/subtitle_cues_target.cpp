// The subs command's cue building on the fuzzing thread: a sequence of
// records through the packet decoder, whose page 888 goes through subtitle
// extraction as the module sends its texts, and through the subtitle clock
// as the tool watches them; the texts then timed into cues, from the
// headers or from the completions, with or without a maximum and a shift,
// and written in one of the formats. The cues must keep their rules: none
// empty or without text, starts that never go back, none longer than the
// maximum. The same records make the cues of the page on screen too: the
// page stored as the module stores it, rendered at each of its completions
// and paired with what the tool read of that reception; and the texts'
// cues once more as a live run takes them, record by record.
#include <array>
#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

#include "charsets/char_table.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/record_frames.h"
#include "teletext/packet_decoder.h"
#include "teletext/page_rendering.h"
#include "teletext/subtitle_extraction.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/screen_cues.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::fuzz {
namespace {

constexpr int subtitlePage = 888;

[[noreturn]] void Fail(const char* what) { fuzz::Fail("subtitle_cues", what); }

// The module's side: the texts of the subtitle page, stamped with the PTS
// the decoder last read; and the page as its store keeps it, rendered
// through the identity table for the screen at each completion.
struct SentTexts : PageSink {
    explicit SentTexts(tool::ScreenCues& onScreen) : screen(onScreen) {
        std::memset(stored.rows, 0x20, sizeof stored.rows);
    }

    void PageCompleted(const MagazineBuffer& buffer) override {
        if (buffer.record.pageNumber != subtitlePage) return;
        if (extractor.Extract(buffer, *CharTableFor(0))) {
            texts.push_back(extractor.Commit(decoder.LastPts(), 0));
        }
        for (int row = 0; row < pageRows; ++row) {
            if (buffer.rowPresent[row] != 0) {
                std::memcpy(stored.rows[row], buffer.record.rows[row], rowColumns);
            }
        }
        std::array<std::uint16_t, renderedCells> cells{};
        RenderRecord(stored, *CharTableFor(0), cells.data());
        tool::CharacterChoice letters;
        letters.moduleTable = CharTableFor(0);
        letters.moduleLetters = false;
        screen.Arrived(std::span<const std::uint16_t, 1200>(cells.data(), 1200), letters);
    }

    PacketDecoder decoder;
    SubtitleExtractor extractor;
    std::vector<SubtitleText> texts;
    tool::ScreenCues& screen;
    PageRecord stored{};
};

void CheckCues(const std::vector<tool::Cue>& cues, std::uint64_t maxDurationMs) {
    std::uint64_t lastStart = 0;
    for (const tool::Cue& cue : cues) {
        if (cue.startMs < lastStart) Fail("a cue starts before the one before it");
        if (cue.endMs <= cue.startMs) Fail("an empty cue");
        if (maxDurationMs > 0 && cue.endMs - cue.startMs > maxDurationMs) {
            Fail("a cue longer than the maximum");
        }
        if (cue.lines.empty()) Fail("a cue without lines");
        for (const tool::CueLine& line : cue.lines) {
            if (line.Text().empty()) Fail("an empty line in a cue");
        }
        lastStart = cue.startMs;
    }
}

void Write(const std::vector<tool::Cue>& cues, tool::CueFormat format) {
    std::ostringstream out;
    tool::WriteCues(out, cues, format, {subtitlePage, 0x0241, "eng"});
    if (!cues.empty() && out.str().empty()) Fail("cues written as nothing");
}

}  // namespace

void SubtitleCuesInput(const std::uint8_t* data, std::size_t size) {
    tool::ScreenCues screen(subtitlePage);
    SentTexts sent(screen);
    tool::SubtitleClock clock(subtitlePage);
    // One way of timing and writing for each input, chosen by its size,
    // which the fuzzer varies as readily as the bytes: the cue building
    // costs more than the decoding, and every way still gets its inputs.
    const tool::CueTiming timings[] = {
        {.fromHeader = true, .shiftMs = 0, .maxDurationMs = 0},
        {.fromHeader = false, .shiftMs = -1500, .maxDurationMs = 2000},
    };
    const tool::CueTiming& timing = timings[size % 2];
    const bool english = size / 2 % 2 == 0;
    // A live run's: the texts taken as they come, after each record.
    tool::MessageCues live(subtitlePage);
    std::vector<tool::Cue> liveCues;
    std::size_t textsTaken = 0;
    ForEachFramedRecord({data, size}, [&](std::span<const std::uint8_t> record) {
        clock.Feed(record);
        live.Feed(record);
        screen.Feed(record);
        sent.decoder.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), true,
                                  sent);
        const std::vector<SubtitleText> texts(
            sent.texts.begin() + static_cast<std::ptrdiff_t>(textsTaken), sent.texts.end());
        textsTaken = sent.texts.size();
        for (tool::Cue& cue : live.TakeComplete(texts, english, timing)) {
            liveCues.push_back(std::move(cue));
        }
    });
    for (tool::Cue& cue : live.Cues({}, english, timing)) liveCues.push_back(std::move(cue));
    CheckCues(liveCues, timing.maxDurationMs);
    const std::vector<tool::Cue> cues = tool::ClockedCues(clock, sent.texts, english, timing);
    CheckCues(cues, timing.maxDurationMs);
    const std::vector<tool::Cue> shown = screen.Cues(timing);
    CheckCues(shown, timing.maxDurationMs);
    const tool::CueFormat formats[] = {tool::CueFormat::srt, tool::CueFormat::vtt,
                                       tool::CueFormat::ass, tool::CueFormat::ttml,
                                       tool::CueFormat::json};
    Write(cues, formats[size / 4 % std::size(formats)]);
    Write(shown, formats[size / 4 % std::size(formats)]);
}

}  // namespace ttx::fuzz
