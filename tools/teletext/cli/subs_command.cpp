// teletext subs: the subtitle texts the module sent, as they show on screen,
// timed from when their page came on air.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/cli/subs_pages.h"
#include "tools/teletext/cli/subs_writer.h"

namespace ttx::tool {
namespace {

constexpr char summary[] = "the subtitle texts, timed";
constexpr char footer[] =
    "Plays the stream through the module with the subtitle page set and writes the\n"
    "texts it sent, as they show on screen. Without --page: the descriptor's\n"
    "subtitle page, else the pages whose headers carry the subtitle flag, on every\n"
    "teletext PID; the lowest page of the first PID is taken, with its PID unless\n"
    "--pid is given. A cue starts when its page's header came (--timing header) or\n"
    "when the module completed the page (--timing completion), relative to the\n"
    "first PTS of the teletext stream unless --absolute, shifted by --offset. It\n"
    "ends when the next starts, after --max-duration seconds, or at the end of the\n"
    "stream. With several pages, -o is a pattern naming one file per page, with\n"
    "{page}, {pid} and {lang} in it.";

struct SubsOptions {
    PlayOptions play;
    std::vector<std::int32_t> pages;
    bool allPages = false;  // --page all
    std::string format = "srt";
    bool plain = false;
    std::string timing = "header";
    bool absolute = false;
    double offsetSeconds = 0;
    double maxDurationSeconds = 10;
    std::optional<std::string> output;
    std::string option;
};

CueOptions CueOptionsOf(const SubsOptions& given) {
    CueOptions options;
    options.format = given.format == "vtt"    ? CueFormat::vtt
                     : given.format == "ass"  ? CueFormat::ass
                     : given.format == "ttml" ? CueFormat::ttml
                     : given.format == "json" ? CueFormat::json
                                              : CueFormat::srt;
    options.plain = given.plain;
    options.fromHeader = given.timing == "header";
    options.absolute = given.absolute;
    options.offsetMs = std::llround(given.offsetSeconds * 1000);
    options.maxDurationMs =
        static_cast<std::uint64_t>(std::llround(given.maxDurationSeconds * 1000));
    options.output = given.output;
    return options;
}

int RunSubs(const SubsOptions& given) {
    const CueOptions cueOptions = CueOptionsOf(given);
    const ChannelOptions options = ChannelOptionsOf(given.play, true);
    Survey survey;
    if (const int code = SurveySession(given.play, survey); code != exitSuccess) return code;
    int code = exitSuccess;
    std::string choiceNote;
    const auto pages = ChoosePages(given.pages, given.allPages, options, survey, choiceNote, code);
    if (pages.empty()) return code;
    if (pages.size() > 1 && !cueOptions.output) {
        return Fail(exitUsage, "several pages need -o PATTERN, with {page} (and {pid}, {lang})");
    }
    // Standard output is opened once for every page written there.
    std::optional<OutputFile> toStdout;
    if (!cueOptions.output || *cueOptions.output == "-") {
        std::string error;
        if (!toStdout.emplace().Open("-", error)) return Fail(exitBadInput, error);
    }
    std::optional<SharedInput> shared;
    if (pages.size() > 1) shared.emplace();
    int result = exitSuccess;
    for (auto page = pages.begin(); page != pages.end(); ++page) {
        if (shared && !shared->taken) {
            // The page that reads the input keeps what the pages after it need.
            shared->pids = PidsOfPages(survey, options, {page + 1, pages.end()});
        }
        const int pageCode =
            WritePage(given.play, survey, options, *page, cueOptions, choiceNote,
                      shared ? &*shared : nullptr, toStdout ? &*toStdout : nullptr);
        if (pageCode != exitSuccess) result = pageCode;
        // Read once and not to its end, the input has nothing for the
        // pages after.
        if (shared && shared->taken && !shared->ended) break;
    }
    if (toStdout && toStdout->Close() != exitSuccess) return exitBadInput;
    return result;
}

// --option names the table of rendered pages, which subs has none of.
CLI::Validator RefusedOption() {
    return CLI::Validator(
        [](std::string&) -> std::string {
            return "picks the table of rendered pages; subtitles follow the language: use "
                   "--language";
        },
        "");
}

// A page number, left in decimal for the option's callback, or all.
CLI::Validator PageOrAll() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "all") return {};
            if (std::string error = HexPageError(text); !error.empty()) return error;
            const auto page = ParseNumber(text, pageRange.low, pageRange.high);
            if (!page) {
                return "takes a page number from " + RangeText(pageRange) + ", or all, not '" +
                       text + "'";
            }
            text = std::to_string(*page);
            return {};
        },
        "");
}

// --page, once or more: the pages, or all of them.
void AddPagesOption(CLI::App& command, SubsOptions& options) {
    command
        .add_option_function<std::vector<std::string>>(
            "--page",
            [&options](const std::vector<std::string>& pages) {
                for (const std::string& page : pages) {
                    if (page == "all") {
                        options.allPages = true;
                    } else {
                        options.pages.push_back(std::stoi(page));
                    }
                }
            },
            "a subtitle page, given once or more; all: every one found (default: the one found "
            "first)")
        ->type_name("PAGE")
        ->transform(PageOrAll());
}

}  // namespace

Command AddSubsCommand(CLI::App& tool) {
    auto options = std::make_shared<SubsOptions>();
    CLI::App* command = AddSubcommand(tool, "subs", summary, footer);
    AddInputArgument(*command, options->play);
    AddPidAndLanguageOptions(*command, options->play);
    AddPagesOption(*command, *options);
    command->add_option("--option", options->option, "not for subs: use --language")
        ->type_name("N")
        ->check(RefusedOption());
    AddFormatOption(*command, options->format, {"srt", "vtt", "ass", "ttml", "json"});
    command->add_flag(
        "--plain", options->plain,
        "no colour markup in SRT, VTT, ASS and TTML: white text on black, as plain subtitles");
    command
        ->add_option("--timing", options->timing,
                     "header (default): a cue starts when its page's header came; "
                     "completion: when the module completed the page")
        ->type_name("WHEN")
        ->check(CLI::IsMember({"header", "completion"}).description(""));
    command->add_flag("--absolute", options->absolute,
                      "times are the PTS itself, not relative to the stream's first");
    command
        ->add_option("--offset", options->offsetSeconds,
                     "shifts every time, in seconds, fractional, may be negative")
        ->type_name("SECONDS")
        ->check(DecimalNumber(-1e7, 1e7, "seconds"));
    command
        ->add_option("--max-duration", options->maxDurationSeconds,
                     "the longest a cue lasts, in seconds (default 10)")
        ->type_name("SECONDS")
        ->check(DecimalNumber(0.001, 3600.0, "seconds"));
    command
        ->add_option("-o,--output", options->output,
                     "where to write, - for standard output (default); with several pages a "
                     "pattern with {page}, {pid}, {lang}")
        ->type_name("FILE");
    return {command, [options] { return RunSubs(*options); }};
}

}  // namespace ttx::tool
