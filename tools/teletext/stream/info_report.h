// What `teletext info` reports of a survey, walked once for every format: the
// walk decides what is said (which clock gives the duration, which PIDs a
// program announces, each stream's counts), and a writer per format says it,
// the text in cli/info_command.cpp, the JSON in info_json.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

// The name of a teletext descriptor entry's type (EN 300 468, table 100).
const char* TeletextTypeName(std::uint8_t type);

// The PTS timeline of the teletext stream that plays longest, as subtitles
// are timed; null where none has two PTS. Audio and video are left out: their
// PTS run out of order.
const ts::PtsTimeline* TeletextTimeline(const Survey& survey);

// How long the recording plays, from the best clock it has: the PCR's
// timeline, else the teletext PTS timeline, else any PTS. A PCR that jumped
// at more than half its steps is no clock.
struct InfoDuration {
    enum class Clock { pcr, ptsTimeline, pts, none };
    Clock clock = Clock::none;
    double seconds = 0;
    std::uint64_t jumps = 0;  // of the PCR or PTS timeline
};

struct InfoProgram {
    std::uint16_t number = 0;
    std::uint16_t pmtPid = 0;
    bool validPmt = false;
    std::vector<std::uint16_t> teletextPids;  // announced in the PMT, in its order
};

// The sink of the walk, called in this order: Recording, Duration,
// Programs, Program for each, EndPrograms, Streams, for each Stream its
// Entry calls and EndStream, EndStreams, Errors and End.
class InfoWriter {
  public:
    virtual ~InfoWriter() = default;
    virtual void Recording(const std::string& name, std::uint64_t bytes, std::uint64_t packets) = 0;
    virtual void Duration(const InfoDuration& duration) = 0;
    virtual void Programs(std::size_t count) = 0;
    virtual void Program(const InfoProgram& program) = 0;
    virtual void EndPrograms() {}
    virtual void Streams(std::size_t count) = 0;
    virtual void Stream(const ts::TeletextStream& stream, const ts::PidStats& counts) = 0;
    virtual void Entry(const ts::TeletextPage& page) = 0;
    virtual void EndStream() = 0;
    virtual void EndStreams() {}
    virtual void Errors(const ts::TsStats& stats) = 0;
    virtual void End() {}
};

// name: the input as the user gave it.
void WalkInfo(const std::string& name, const Survey& survey, InfoWriter& writer);

}  // namespace ttx::tool
