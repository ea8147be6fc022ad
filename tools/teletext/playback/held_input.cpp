// The input a command reads once, with what its survey held.
#include "tools/teletext/playback/held_input.h"

#include "tools/teletext/output/diagnostics.h"

namespace ttx::tool {
namespace {

// How much of the stream is held while the PSI is incomplete. A stream
// without PSI, or whose PMT never passes its CRC, is played from what its
// PES showed by then; while no teletext PID is known at all, the oldest
// blocks are let go.
constexpr std::uint64_t surveyHoldLimit = 4u << 20;

// A recording's survey reads at least this much before it stops, so that
// its scan of the page headers sees more than the first carousel's start;
// a live input, a pipe or a file followed starts as soon as its PSI is known.
constexpr std::uint64_t surveyLeast = 1u << 20;

}  // namespace

bool SurveyStart(HeldInput& held, bool pidGiven, bool readLeast, ts::TsReader& survey,
                 std::string& error) {
    std::vector<std::uint8_t> block;
    for (;;) {
        if (!held.input->Next(block, error)) return false;
        if (block.empty()) {
            held.ended = true;
            survey.Finish();
            return true;
        }
        survey.Feed(block);
        held.bytes += block.size();
        held.blocks.push_back(std::move(block));
        // No run of packets near the start: an endless input such as
        // /dev/zero is refused now rather than read to its end.
        if (survey.NotTransportStream()) return true;
        if ((!readLeast || held.bytes >= surveyLeast) && PsiComplete(survey)) return true;
        if (held.bytes < surveyHoldLimit) continue;
        if (pidGiven || !survey.TeletextStreams().empty()) return true;
        while (held.bytes > surveyHoldLimit && held.blocks.size() > 1) {
            held.bytes -= held.blocks.front().size();
            held.blocks.pop_front();
        }
    }
}

HeldInput* TakeInput(const InputOptions& options, const Survey& survey) {
    HeldInput* held = survey.held.get();
    if (held->played) {
        if (held->input->FileSize() == 0 || options.follow) {
            Fail(exitBadInput, options.input + " can be read once, and was");
            return nullptr;
        }
        std::string error;
        held->input = InputStream::Open(options, error);
        if (!held->input) {
            Fail(exitBadInput, error);
            return nullptr;
        }
        held->blocks.clear();
        held->ended = false;
    }
    held->played = true;
    return held;
}

bool NextHeldBlock(HeldInput& held, std::size_t& heldTaken, std::vector<std::uint8_t>& block,
                   std::string& error) {
    if (heldTaken < held.blocks.size()) {
        block = std::move(held.blocks[heldTaken++]);
        return true;
    }
    if (held.ended) {
        block.clear();
        return true;
    }
    return held.input->Next(block, error);
}

}  // namespace ttx::tool
