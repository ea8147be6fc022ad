// The walk of a survey that every `info` format writes.
#include "tools/teletext/stream/info_report.h"

namespace ttx::tool {
namespace {

// A corrupt packet's PCR, or a PID whose PCR is noise, jumps at most of its
// steps; a clock restarted by splices jumps at a few.
bool PlausiblePcr(const ts::TsStats& stats) {
    // n PCRs make n - 1 steps, and at most half of them may be jumps: 11 PCRs pass with 5 jumps
    // and fail with 6. The first test keeps the subtraction from going below zero.
    return stats.pcrCount > 0 && stats.pcrTimeline.jumps * 2 <= stats.pcrCount - 1;
}

// Takes the first clock that can be used: a plausible PCR, then the longest teletext timeline,
// then the plain PTS span. With none of them the result is a default InfoDuration.
InfoDuration DurationOf(const Survey& survey) {
    if (PlausiblePcr(survey.stats)) {
        // A clock that never jumped: its span to the 27 MHz tick.
        const ts::PtsTimeline& pcr = survey.stats.pcrTimeline;
        if (pcr.jumps == 0) {
            return {InfoDuration::Clock::pcr,
                    static_cast<double>(ts::PcrSpan(survey.stats).value_or(0)) / 27e6};
        }
        // Timelines count 90 kHz ticks, so 900000 ticks are 10 seconds; PcrSpan above counts at 27
        // MHz.
        return {InfoDuration::Clock::pcr, static_cast<double>(pcr.ticks) / 9e4, pcr.jumps};
    }
    if (const ts::PtsTimeline* timeline = TeletextTimeline(survey)) {
        return {InfoDuration::Clock::ptsTimeline, static_cast<double>(timeline->ticks) / 9e4,
                timeline->jumps};
    }
    if (const auto span = ts::PtsSpan(survey.stats)) {
        return {InfoDuration::Clock::pts, static_cast<double>(*span) / 9e4};
    }
    return {};
}

// Without a map the program is still listed, with validPmt false and no PIDs.
InfoProgram ProgramOf(std::uint16_t number, const ts::Program& program) {
    InfoProgram info{number, program.pmtPid, program.map.has_value(), {}};
    if (!program.map) return info;
    for (const auto& stream : program.map->streams) {
        if (stream.teletextDescriptor) info.teletextPids.push_back(stream.pid);
    }
    return info;
}

}  // namespace

const char* TeletextTypeName(std::uint8_t type) {
    switch (type) {
        case 1:
            return "initial page";
        case 2:
            return "subtitles";
        case 3:
            return "additional information";
        case 4:
            return "programme schedule";
        case 5:
            return "subtitles for the hard of hearing";
        default:
            return "reserved";
    }
}

// Gives null when no teletext stream has a timeline above 0 ticks; of two equally long ones the
// first stays. The pointer leads into survey and is good only as long as that lives unchanged.
const ts::PtsTimeline* TeletextTimeline(const Survey& survey) {
    const ts::PtsTimeline* longest = nullptr;
    for (const ts::TeletextStream& stream : survey.streams) {
        const auto found = survey.stats.pids.find(stream.pid);
        if (found == survey.stats.pids.end() || found->second.pts.ticks == 0) continue;
        if (!longest || found->second.pts.ticks > longest->ticks) longest = &found->second.pts;
    }
    return longest;
}

// The order of the calls is a contract with the writers, as InfoJson leaves objects open from one
// call to the next. Each Stream is followed by its entries and one EndStream.
void WalkInfo(const std::string& name, const Survey& survey, InfoWriter& writer) {
    const ts::TsStats& stats = survey.stats;
    writer.Recording(name, survey.bytes, stats.packets);
    writer.Duration(DurationOf(survey));
    writer.Programs(survey.programs.size());
    for (const auto& [number, program] : survey.programs) {
        writer.Program(ProgramOf(number, program));
    }
    writer.EndPrograms();
    writer.Streams(survey.streams.size());
    for (const auto& stream : survey.streams) {
        const auto pid = stats.pids.find(stream.pid);
        // A stream whose PID has no counts is still written, with a default PidStats.
        writer.Stream(stream, pid == stats.pids.end() ? ts::PidStats{} : pid->second);
        for (const auto& page : stream.pages) writer.Entry(page);
        writer.EndStream();
    }
    writer.EndStreams();
    writer.Errors(stats);
    writer.End();
}

}  // namespace ttx::tool
