// The input a command reads once: what its survey read while the channel
// was not yet known is held, and played first once it is.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tools/teletext/input/input_stream.h"
#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

struct HeldInput {
    std::unique_ptr<InputStream> input;
    std::deque<std::vector<std::uint8_t>> blocks;
    std::uint64_t bytes = 0;
    bool ended = false;   // the whole input was read while surveying
    bool played = false;  // a playback or a spool took the input
};

// Reads into held until the channel can be chosen, feeding survey.
// pidGiven: the user named the PID, so that the PSI need not name one;
// readLeast: a recording, of which the survey reads at least surveyLeast.
// Ends early, with no packet in survey, when the input proves to be no
// transport stream. False with a message when the input cannot be read.
bool SurveyStart(HeldInput& held, bool pidGiven, bool readLeast, ts::TsReader& survey,
                 std::string& error);

// The input the survey opened, for one playback; a recording played again
// (a loop) is read again from its start. Null after it said why not.
HeldInput* TakeInput(const InputOptions& options, const Survey& survey);

// The next block for the playback: the held ones first (heldTaken counts
// them), then the input's; empty at the end. False with a message when the
// input cannot be read.
bool NextHeldBlock(HeldInput& held, std::size_t& heldTaken, std::vector<std::uint8_t>& block,
                   std::string& error);

}  // namespace ttx::tool
