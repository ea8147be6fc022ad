// The survey as JSON.
#include "tools/teletext/stream/info_json.h"

#include "tools/teletext/text/json_text.h"

namespace ttx::tool {
namespace {

void WriteDuration(std::ostream& out, const Survey& survey) {
    const ts::TsStats& stats = survey.stats;
    out << "  \"duration\": ";
    if (const auto span = ts::PcrSpan(stats)) {
        out << "{\"seconds\": " << static_cast<double>(*span) / 27e6 << ", \"from\": \"PCR\"}";
    } else if (const ts::PtsTimeline* timeline = TeletextTimeline(survey)) {
        out << "{\"seconds\": " << static_cast<double>(timeline->ticks) / 9e4
            << ", \"from\": \"PTS\", \"ptsJumps\": " << timeline->jumps << "}";
    } else if (const auto ptsSpan = ts::PtsSpan(stats)) {
        out << "{\"seconds\": " << static_cast<double>(*ptsSpan) / 9e4 << ", \"from\": \"PTS\"}";
    } else {
        out << "null";
    }
    out << ",\n";
}

}  // namespace

const ts::PtsTimeline* TeletextTimeline(const Survey& survey) {
    const ts::PtsTimeline* longest = nullptr;
    for (const ts::TeletextStream& stream : survey.streams) {
        const auto found = survey.stats.pids.find(stream.pid);
        if (found == survey.stats.pids.end() || found->second.pts.ticks == 0) continue;
        if (!longest || found->second.pts.ticks > longest->ticks) longest = &found->second.pts;
    }
    return longest;
}

namespace {

void WritePrograms(std::ostream& out, const Survey& survey) {
    out << "  \"programs\": [";
    const char* separator = "\n";
    for (const auto& [number, program] : survey.programs) {
        out << separator << "    {\"number\": " << number << ", \"pmtPid\": " << program.pmtPid
            << ", \"validPmt\": " << (program.map ? "true" : "false") << ", \"teletextPids\": [";
        const char* pidSeparator = "";
        if (program.map) {
            for (const auto& stream : program.map->streams) {
                if (!stream.teletextDescriptor) continue;
                out << pidSeparator << stream.pid;
                pidSeparator = ", ";
            }
        }
        out << "]}";
        separator = ",\n";
    }
    out << (survey.programs.empty() ? "],\n" : "\n  ],\n");
}

void WriteEntries(std::ostream& out, const ts::TeletextStream& stream) {
    out << "\"entries\": [";
    const char* separator = "";
    for (const auto& page : stream.pages) {
        out << separator << "{\"language\": " << JsonString(page.language)
            << ", \"type\": " << static_cast<int>(page.teletextType)
            << ", \"typeName\": " << JsonString(TeletextTypeName(page.teletextType))
            << ", \"magazine\": " << page.Magazine()
            << ", \"pageBcd\": " << static_cast<int>(page.pageBcd)
            << ", \"page\": " << page.PageNumber() << ", \"vbiDescriptor\": "
            << (page.descriptorTag == ts::vbiTeletextDescriptorTag ? "true" : "false") << "}";
        separator = ", ";
    }
    out << "]";
}

void WriteStreams(std::ostream& out, const Survey& survey) {
    out << "  \"teletextStreams\": [";
    const char* separator = "\n";
    for (const auto& stream : survey.streams) {
        const auto pid = survey.stats.pids.find(stream.pid);
        const ts::PidStats counts = pid == survey.stats.pids.end() ? ts::PidStats{} : pid->second;
        out << separator << "    {\"pid\": " << stream.pid
            << ", \"fromPsi\": " << (stream.fromPsi ? "true" : "false")
            << ", \"fromPes\": " << (stream.fromPes ? "true" : "false")
            << ", \"packets\": " << counts.packets << ", \"pes\": " << counts.pesCount
            << ", \"pesDropped\": " << counts.pesDropped << ", ";
        WriteEntries(out, stream);
        out << "}";
        separator = ",\n";
    }
    out << (survey.streams.empty() ? "],\n" : "\n  ],\n");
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

void WriteInfoJson(std::ostream& out, const std::string& name, const Survey& survey) {
    const ts::TsStats& stats = survey.stats;
    out << "{\n  \"input\": " << JsonString(name) << ",\n  \"bytes\": " << survey.bytes
        << ",\n  \"packets\": " << stats.packets << ",\n";
    WriteDuration(out, survey);
    WritePrograms(out, survey);
    WriteStreams(out, survey);
    out << "  \"errors\": {\"crc\": " << stats.crcErrors
        << ", \"continuity\": " << stats.continuityErrors
        << ", \"transport\": " << stats.transportErrors << ", \"syncLosses\": " << stats.syncLosses
        << ", \"skippedBytes\": " << stats.skippedBytes << "}\n}\n";
}

}  // namespace ttx::tool
