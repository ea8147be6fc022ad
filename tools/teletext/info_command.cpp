// teletext info: what a recording carries, for choosing what to play.
#include <cstdio>
#include <iostream>

#include "tools/teletext/commands.h"
#include "tools/teletext/session.h"

namespace ttx::tool {
namespace {

// Surveys one recording and prints what it found: duration, programs, teletext streams and error
// counts. The command checks its arguments, lets the survey gather all the figures, and then only
// formats them, with small helpers for the descriptor entries and times. Programs come from the
// PMTs, whereas the stream list also holds streams recognised by their PES alone, so the two lists
// can differ.
constexpr char usage[] =
    "usage: teletext info REC.ts\n"
    "Lists the programs and teletext streams of a transport-stream recording, with\n"
    "the language, type and page of every teletext descriptor entry, its duration,\n"
    "PES and packet counts and the errors found (CRC, continuity, transport).\n";

// Gives the wording for a descriptor's teletext type; 0 and anything above 5 come out as reserved.
const char* TypeName(std::uint8_t type) {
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

// Builds one line for a descriptor entry, such as "eng  type 2 (subtitles)  page 888". An empty
// language shows as "---", which keeps the line's shape.
std::string Entry(const ts::TeletextPage& page) {
    const int number = page.PageNumber();
    char pageText[16];
    // The fallback for a page without a positive page number: magazine 1 with page byte 0xAF gives
    // "1AF", since the byte is printed in hexadecimal.
    std::snprintf(pageText, sizeof pageText, "%d%02X", page.Magazine(), page.pageBcd);
    return (page.language.empty() ? std::string("---") : page.language) + "  type " +
           std::to_string(page.teletextType) + " (" + TypeName(page.teletextType) + ")  page " +
           (number > 0 ? std::to_string(number) : std::string(pageText)) +
           (page.descriptorTag == ts::vbiTeletextDescriptorTag ? "  (VBI teletext descriptor)"
                                                               : "");
}

// Divides as floating point to keep the tenths: 135000 ticks at 90000 a second give "1.5 s".
std::string Seconds(std::uint64_t ticks, std::uint64_t perSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s",
                  static_cast<double>(ticks) / static_cast<double>(perSecond));
    return text;
}

}  // namespace

int InfoCommand(const Words& words) {
    Arguments arguments;
    // Comes before the count of arguments, so that a command line the parser has already dealt
    // with returns its exit code at once.
    if (const auto done = ParseCommandLine(words, {{}, {"--help"}}, usage, arguments)) return *done;
    if (arguments.positional.size() != 1) return Fail(exitUsage, "info takes one recording");
    Survey survey;
    std::string error;
    if (!SurveyRecording(arguments.positional[0], true, survey, error))
        return Fail(exitBadInput, error);
    if (survey.streams.empty())
        return Fail(exitBadInput, "no teletext stream found in the recording");
    const ts::TsStats& stats = survey.stats;

    std::cout << "recording: " << arguments.positional[0] << " (" << survey.fileBytes << " bytes, "
              << stats.packets << " packets)\n";
    // PCR ticks run at 27 MHz and PTS ticks at 90 kHz, so each span needs its own divisor:
    // 54000000 PCR ticks are 2.0 s. The PTS span serves only when there is no PCR span.
    if (const auto span = ts::PcrSpan(stats)) {
        std::cout << "duration: " << Seconds(*span, 27000000) << " (PCR)\n";
    } else if (const auto ptsSpan = ts::PtsSpan(stats)) {
        std::cout << "duration: " << Seconds(*ptsSpan, 90000) << " (PTS)\n";
    } else {
        std::cout << "duration: unknown (no PCR and fewer than two PTS)\n";
    }

    std::cout << "programs: " << survey.programs.size() << '\n';
    for (const auto& [number, program] : survey.programs) {
        std::cout << "  program " << number << "  PMT PID " << PidText(program.pmtPid)
                  << (program.map ? "" : "  (no valid PMT)") << '\n';
        // Without a valid PMT there is no map to read streams from; the program's own line has
        // already said so.
        if (!program.map) continue;
        for (const auto& stream : program.map->streams) {
            // Only streams announced by a teletext descriptor are listed under their program.
            if (!stream.teletextDescriptor) continue;
            std::cout << "    teletext PID " << PidText(stream.pid) << '\n';
        }
    }

    std::cout << "teletext streams: " << survey.streams.size() << '\n';
    for (const auto& stream : survey.streams) {
        const auto pid = stats.pids.find(stream.pid);
        // A stream whose PID has no statistics is shown with default counts instead of reading
        // past the end of the map.
        const ts::PidStats counts = pid == stats.pids.end() ? ts::PidStats{} : pid->second;
        std::cout << "  PID " << PidText(stream.pid) << "  "
                  << (stream.fromPsi ? "announced in the PMT" : "found from its PES") << "  "
                  << counts.packets << " packets, " << counts.pesCount << " PES";
        if (counts.pesDropped > 0) std::cout << " (" << counts.pesDropped << " dropped)";
        std::cout << '\n';
        for (const auto& page : stream.pages) std::cout << "    " << Entry(page) << '\n';
    }

    // These totals cover the whole recording, not just its teletext PIDs.
    std::cout << "errors: " << stats.crcErrors << " CRC, " << stats.continuityErrors
              << " continuity, " << stats.transportErrors << " transport, " << stats.syncLosses
              << " sync losses, " << stats.skippedBytes << " bytes skipped\n";
    if (survey.streams.empty())
        return Fail(exitBadInput, "no teletext stream found in the recording");
    return exitSuccess;
}

}  // namespace ttx::tool
