// teletext gen: writes the synthetic demo recording of the project's encoder.
#include <memory>

#include "tools/encoder/demo_recording.h"
#include "tools/teletext/cli/commands.h"
#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/output/output_file.h"

namespace ttx::tool {
namespace {

// Declares a subcommand and its options, then on running opens the output, has the encoder write
// into its stream and closes it. The options struct is filled by the parser and read later by the
// returned closure, so no value is used before the parse is done.
constexpr char summary[] = "write the synthetic demo recording";
constexpr char footer[] =
    "Writes a synthetic recording made by the project's own encoder: PAT, PMT with\n"
    "a teletext descriptor, PCR and teletext PES with PTS. Page 100 is a title page\n"
    "with colours and mosaics, 101 to 107 text pages (102 with subpages, several\n"
    "languages), 888 subtitles that change every two seconds.";

struct GenOptions {
    std::string output;
    unsigned seconds = 10;
};

int RunGen(const GenOptions& options) {
    OutputFile output;
    std::string error;
    // Opened before any encoding, so an output that cannot be opened ends the run with nothing
    // generated.
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    encoder::DemoOptions demo;
    demo.seconds = options.seconds;
    encoder::WriteDemoRecording(output.Stream(), demo);
    return output.Close();
}

}  // namespace

Command AddGenCommand(CLI::App& tool) {
    // Shared because the parser keeps references to these fields after this function returns; the
    // closure's copy of the pointer keeps them alive.
    auto options = std::make_shared<GenOptions>();
    CLI::App* command = AddSubcommand(tool, "gen", summary, footer);
    command
        ->add_option("-o,--output", options->output,
                     "the recording to write, - for standard output")
        ->type_name("FILE")
        ->required();
    command->add_option("--seconds", options->seconds, "its length, 1 to 60 (default 10)")
        ->type_name("N")
        ->transform(WholeNumber({1, 60}, "a length in seconds from 1 to 60"));
    return {command, [options] { return RunGen(*options); }};
}

}  // namespace ttx::tool
