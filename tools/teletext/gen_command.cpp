// teletext gen: writes the synthetic demo recording of the project's encoder.
#include <fstream>
#include <iostream>

#include "tools/encoder/demo_recording.h"
#include "tools/teletext/commands.h"
#include "tools/teletext/session.h"

namespace ttx::tool {
namespace {

// Checks the command line, then has the encoder write its recording to the named file, giving a
// usage error for bad arguments and an input error when the file can't be written.
constexpr char usage[] =
    "usage: teletext gen -o OUT.ts [--seconds N]\n"
    "Writes a synthetic recording made by the project's own encoder: PAT, PMT with\n"
    "a teletext descriptor, PCR and teletext PES with PTS. Page 100 is a title page\n"
    "with colours and mosaics, 101 to 107 text pages (102 with subpages, several\n"
    "languages), 888 subtitles that change every two seconds. --seconds sets the\n"
    "length, 1 to 60 (default 10).\n";

}  // namespace

int GenCommand(const Words& words) {
    Arguments arguments;
    // A result here ends the command with that exit code, before the other arguments are looked
    // at.
    if (const auto done =
            ParseCommandLine(words, {{"-o", "--seconds"}, {"--help"}}, usage, arguments))
        return *done;
    const auto path = arguments.Value("-o");
    if (!path || !arguments.positional.empty()) return Fail(exitUsage, "gen takes -o OUT.ts");
    encoder::DemoOptions options;
    if (const auto text = arguments.Value("--seconds")) {
        // The range is checked before the cast to unsigned, so 0 or 61 is refused.
        const auto value = ParseNumber(*text, 1, 60);
        if (!value) return Fail(exitUsage, "--seconds takes 1 to 60");
        options.seconds = static_cast<unsigned>(*value);
    }
    std::ofstream out(*path, std::ios::binary);
    if (out) encoder::WriteDemoRecording(out, options);
    // Closing flushes what is still buffered, so the one test after it covers a failed open, write
    // or flush.
    out.close();
    if (!out) return Fail(exitBadInput, "cannot write " + *path);
    return exitSuccess;
}

}  // namespace ttx::tool
