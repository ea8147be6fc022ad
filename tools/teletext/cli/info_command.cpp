// teletext info: what a recording carries, for choosing what to play.
#include <cstdio>
#include <memory>
#include <ostream>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/input_batch.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/stream/info_json.h"
#include "tools/teletext/text/pid_text.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

// Surveys a recording once and hands the result to a walker that calls a writer part by part,
// either the text writer defined here or the JSON one. Both writers put their output on the stream
// of a single output file, which is opened only after the survey has succeeded and found a
// teletext stream. The output's closing result is the command's exit code. The command is
// registered through the batch, which sets the input and output before each run.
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

// The survey as text, for a reader.
class InfoText final : public InfoWriter {
  public:
    explicit InfoText(std::ostream& stream) : out(stream) {}

    void Recording(const std::string& name, std::uint64_t bytes, std::uint64_t packets) override {
        out << "recording: " << name << " (" << bytes << " bytes, " << packets << " packets)\n";
    }

    void Duration(const InfoDuration& duration) override;

    void Programs(std::size_t count) override { out << "programs: " << count << '\n'; }

    void Program(const InfoProgram& program) override {
        out << "  program " << program.number << "  PMT PID " << PidText(program.pmtPid)
            << (program.validPmt ? "" : "  (no valid PMT)") << '\n';
        // A program without teletext prints its own line and nothing under it.
        for (const std::uint16_t pid : program.teletextPids) {
            out << "    teletext PID " << PidText(pid) << '\n';
        }
    }

    void Streams(std::size_t count) override { out << "teletext streams: " << count << '\n'; }

    void Stream(const ts::TeletextStream& stream, const ts::PidStats& counts) override {
        out << "  PID " << PidText(stream.pid) << "  "
            << (stream.fromPsi ? "announced in the PMT" : "found from its PES") << "  "
            << counts.packets << " packets, " << counts.pesCount << " PES";
        // Shown only when something was dropped, so an undisturbed stream's line ends at its PES
        // count.
        if (counts.pesDropped > 0) out << " (" << counts.pesDropped << " dropped)";
        out << '\n';
    }

    void Entry(const ts::TeletextPage& page) override;
    // Nothing to close in text: the deeper indentation of the entries already shows which stream
    // they belong to.
    void EndStream() override {}

    void Errors(const ts::TsStats& stats) override {
        out << "errors: " << StreamErrorsText(stats) << '\n';
    }

  private:
    // Not owned: the stream must outlive the writer. RunInfo declares the OutputFile before the
    // writer, so it is destroyed after it.
    std::ostream& out;
};

// Each clock case finishes the line that starts with "duration: " and returns. The value carries
// one decimal, and the brackets name the clock it was measured by, so a reader can tell a PCR
// duration from one taken from PTS.
void InfoText::Duration(const InfoDuration& duration) {
    const std::string seconds = SecondsText(duration.seconds, 1) + " s";
    out << "duration: ";
    // A timeline that jumped says so: its time leaves the jumps out.
    std::string jumps;
    // Starts with its own comma so that it can be put straight after the clock's name: one jump
    // gives "(PCR, which jumped 1 time)", two give "(PCR, which jumped 2 times)". With no jumps it
    // stays empty and the brackets hold the name alone.
    if (duration.jumps > 0) {
        jumps = ", which jumped " + std::to_string(duration.jumps) +
                (duration.jumps == 1 ? " time" : " times");
    }
    switch (duration.clock) {
        case InfoDuration::Clock::pcr:
            out << seconds << " (PCR" << jumps << ")\n";
            return;
        case InfoDuration::Clock::ptsTimeline:
            out << seconds << " (PTS" << jumps << ")\n";
            return;
        case InfoDuration::Clock::pts:
            out << seconds << " (PTS)\n";
            return;
        case InfoDuration::Clock::none:
            out << "unknown (no PCR and fewer than two PTS)\n";
            return;
    }
}

// Prints the decimal page number when PageNumber gives one above zero. Otherwise the page is shown
// from its raw digits, so an entry whose number is not an ordinary page still appears in the list.
void InfoText::Entry(const ts::TeletextPage& page) {
    const int number = page.PageNumber();
    char pageText[16];
    // The page byte is written as two hexadecimal digits after the magazine: magazine 1 with 0xF0
    // gives "1F0", and 0x0A gives "10A", its leading zero kept by %02X.
    std::snprintf(pageText, sizeof pageText, "%d%02X", page.Magazine(), page.pageBcd);
    // An empty language becomes "---", which keeps the column filled. The cast to int makes the
    // stream write the type as digits, where a byte-sized value would come out as a character.
    out << "    " << (page.language.empty() ? std::string("---") : page.language) << "  type "
        << static_cast<int>(page.teletextType) << " (" << TeletextTypeName(page.teletextType)
        << ")  page " << (number > 0 ? std::to_string(number) : std::string(pageText))
        << (page.descriptorTag == ts::vbiTeletextDescriptorTag ? "  (VBI teletext descriptor)" : "")
        << '\n';
}

int RunInfo(const InfoOptions& options) {
    Survey survey;
    std::string error;
    if (!SurveyInput(options.input, survey, error)) {
        return Fail(exitBadInput, error);
    }
    // Checked before the output is opened, so a recording without teletext leaves the output
    // untouched.
    if (survey.streams.empty()) {
        return Fail(exitBadInput, "no teletext stream found in the recording");
    }
    OutputFile output;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    if (options.format == "json") {
        InfoJson writer(output.Stream());
        WalkInfo(options.input.input, survey, writer);
    } else {
        InfoText writer(output.Stream());
        WalkInfo(options.input.input, survey, writer);
    }
    return output.Close();
}

}  // namespace

Command AddInfoCommand(CLI::App& tool) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = AddSubcommand(tool, "info", summary, footer);
    // Asks for the surveyed clock, where AddInputsOptions defaults to the played one: this command
    // only surveys its input and never plays it.
    const auto inputs = AddInputsOptions(*command, options->input, DurationClock::surveyed);
    AddFormatOption(*command, options->format, {"text", "json"});
    AddOutputOption(*command, options->output);
    // The batch keeps a bare pointer to the format. It stays valid because the run closure in the
    // same BatchCommand shares ownership of options, and it is read only after the parse has
    // filled it.
    return BatchOf(
        command, inputs,
        {.output = command->get_option("-o"),
         .format = &options->format,
         .stdoutFormats = {"text"},
         .writesFolder = false,
         .run = [options](const std::string& input, const std::optional<std::string>& output) {
             options->input.input = input;
             if (output) options->output = *output;
             return RunInfo(*options);
         }});
}

}  // namespace ttx::tool
