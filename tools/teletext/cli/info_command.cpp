// teletext info: what a recording carries, for choosing what to play.
#include <cstdio>
#include <memory>
#include <ostream>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/stream/info_json.h"
#include "tools/teletext/text/pid_text.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

constexpr char summary[] = "programs, teletext streams, duration, errors";
constexpr char footer[] =
    "Lists the programs and teletext streams of a transport-stream recording, with\n"
    "the language, type and page of every teletext descriptor entry, its duration,\n"
    "PES and packet counts and the errors found (CRC, continuity, transport).";

struct InfoOptions {
    InputOptions input;
    std::string format = "text";
    std::string output = "-";
};

std::string Entry(const ts::TeletextPage& page) {
    const int number = page.PageNumber();
    char pageText[16];
    std::snprintf(pageText, sizeof pageText, "%d%02X", page.Magazine(), page.pageBcd);
    return (page.language.empty() ? std::string("---") : page.language) + "  type " +
           std::to_string(page.teletextType) + " (" + TeletextTypeName(page.teletextType) +
           ")  page " + (number > 0 ? std::to_string(number) : std::string(pageText)) +
           (page.descriptorTag == ts::vbiTeletextDescriptorTag ? "  (VBI teletext descriptor)"
                                                               : "");
}

std::string Seconds(std::uint64_t ticks, std::uint64_t perSecond) {
    return SecondsText(static_cast<double>(ticks) / static_cast<double>(perSecond), 1) + " s";
}

void WriteInfo(std::ostream& out, const std::string& name, const Survey& survey) {
    const ts::TsStats& stats = survey.stats;

    out << "recording: " << name << " (" << survey.bytes << " bytes, " << stats.packets
        << " packets)\n";
    if (const auto span = ts::PcrSpan(stats)) {
        out << "duration: " << Seconds(*span, 27000000) << " (PCR)\n";
    } else if (const ts::PtsTimeline* timeline = TeletextTimeline(survey)) {
        out << "duration: " << Seconds(timeline->ticks, 90000) << " (PTS"
            << (timeline->jumps == 0 ? std::string()
                                     : ", which jumped " + std::to_string(timeline->jumps) +
                                           (timeline->jumps == 1 ? " time" : " times"))
            << ")\n";
    } else if (const auto ptsSpan = ts::PtsSpan(stats)) {
        out << "duration: " << Seconds(*ptsSpan, 90000) << " (PTS)\n";
    } else {
        out << "duration: unknown (no PCR and fewer than two PTS)\n";
    }

    out << "programs: " << survey.programs.size() << '\n';
    for (const auto& [number, program] : survey.programs) {
        out << "  program " << number << "  PMT PID " << PidText(program.pmtPid)
            << (program.map ? "" : "  (no valid PMT)") << '\n';
        if (!program.map) continue;
        for (const auto& stream : program.map->streams) {
            if (!stream.teletextDescriptor) continue;
            out << "    teletext PID " << PidText(stream.pid) << '\n';
        }
    }

    out << "teletext streams: " << survey.streams.size() << '\n';
    for (const auto& stream : survey.streams) {
        const auto pid = stats.pids.find(stream.pid);
        const ts::PidStats counts = pid == stats.pids.end() ? ts::PidStats{} : pid->second;
        out << "  PID " << PidText(stream.pid) << "  "
            << (stream.fromPsi ? "announced in the PMT" : "found from its PES") << "  "
            << counts.packets << " packets, " << counts.pesCount << " PES";
        if (counts.pesDropped > 0) out << " (" << counts.pesDropped << " dropped)";
        out << '\n';
        for (const auto& page : stream.pages) out << "    " << Entry(page) << '\n';
    }

    out << "errors: " << StreamErrorsText(stats) << '\n';
}

int RunInfo(const InfoOptions& options) {
    Survey survey;
    std::string error;
    if (!SurveyInput(options.input, survey, error)) {
        return Fail(exitBadInput, error);
    }
    if (survey.streams.empty()) {
        return Fail(exitBadInput, "no teletext stream found in the recording");
    }
    OutputFile output;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    if (options.format == "json") {
        WriteInfoJson(output.Stream(), options.input.input, survey);
    } else {
        WriteInfo(output.Stream(), options.input.input, survey);
    }
    return output.Close();
}

}  // namespace

Command AddInfoCommand(CLI::App& tool) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = AddSubcommand(tool, "info", summary, footer);
    AddInputOptions(*command, options->input);
    AddFormatOption(*command, options->format, {"text", "json"});
    AddOutputOption(*command, options->output);
    return {command, [options] { return RunInfo(*options); }};
}

}  // namespace ttx::tool
