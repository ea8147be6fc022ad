// teletext subs: the subtitle texts the module sent, as they show on screen,
// timed from when their page came on air.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/input_batch.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/cli/subs_pages.h"
#include "tools/teletext/cli/subs_writer.h"
#include "tools/teletext/playback/held_input.h"

namespace ttx::tool {
namespace {

// Turns the command line into passes through the module that write subtitle pages as timed cues.
// After a survey of the input, ChoosePages settles the pages, PassesOf groups them, and
// WritePasses plays one pass after the other. Pages in one pass share a playing; further passes
// either read a recording again or replay what an earlier pass kept. Listed pages that never came
// are gathered over all passes and reported last. The run callback given to BatchOf sets the input
// and output, then goes through all of this afresh.
constexpr char summary[] = "the subtitles as the screen shows them, timed";
constexpr char footer[] =
    "Plays the stream through the module with the subtitle page set and writes the\n"
    "page as the screen shows it each time it arrives: its rows (those a header\n"
    "that erases the page leaves out are gone), their colours and places, the\n"
    "letters of the page's own character set and its enhancement packets; where\n"
    "the page boxes its text, the boxes alone. --text message writes the texts the\n"
    "module sent instead. Without --page: the descriptor's subtitle page, else the\n"
    "pages whose headers carry the subtitle flag, on every teletext PID; the lowest\n"
    "page of the first PID is taken, with its PID unless --pid is given. A cue\n"
    "starts when its page's header came (--timing header) or when the module\n"
    "completed the page (--timing completion), relative to the first PTS of the\n"
    "teletext stream unless --absolute, shifted by --offset. It ends when the\n"
    "screen changes, after --max-duration seconds, or at the end of the stream.\n"
    "With several pages, -o is a pattern naming one file per page, with {page},\n"
    "{pid} and {lang} in it.";

// The values as the command line leaves them; CueOptionsOf turns the words in format, timing and
// text into an enum and flags.
struct SubsOptions {
    PlayOptions play;
    // In the order given, repeats included; empty when --page is missing or only says all.
    std::vector<std::int32_t> pages;
    // A language given with a page, as 799:dan, over the channel's.
    std::map<std::int32_t, std::string> pageLanguages;
    bool allPages = false;  // --page all
    std::string format = "srt";
    bool plain = false;
    std::string timing = "header";
    std::string text = "screen";
    bool absolute = false;
    double offsetSeconds = 0;
    double maxDurationSeconds = 10;
    // Unset and "-" both mean standard output, but only the unset one is refused when there are
    // several pages.
    std::optional<std::string> output;
    // Gives --option something to bind to. Its check refuses every value, so nothing reads this.
    std::string option;
};

CueOptions CueOptionsOf(const SubsOptions& given) {
    CueOptions options;
    // Whatever is not one of the four names becomes srt, which is also the default.
    options.format = given.format == "vtt"    ? CueFormat::vtt
                     : given.format == "ass"  ? CueFormat::ass
                     : given.format == "ttml" ? CueFormat::ttml
                     : given.format == "json" ? CueFormat::json
                                              : CueFormat::srt;
    options.plain = given.plain;
    // The command line admits two words for timing and two for text, so comparing with one of them
    // settles each flag.
    options.fromHeader = given.timing == "header";
    options.fromScreen = given.text == "screen";
    options.absolute = given.absolute;
    // Rounded, not cut: 1.005 * 1000 comes out just under 1005 in binary floating point, and
    // cutting would make it 1004.
    options.offsetMs = std::llround(given.offsetSeconds * 1000);
    // The option's lower bound of 0.001 s gives 1 ms, so the cast to unsigned meets neither a
    // negative value nor zero.
    options.maxDurationMs =
        static_cast<std::uint64_t>(std::llround(given.maxDurationSeconds * 1000));
    options.output = given.output;
    return options;
}

// The listed pages that never came: said, and a failure when none came.
int SayNeverCame(const std::vector<std::int32_t>& neverCame, std::size_t pages, int result) {
    // With nothing missing, the result of the passes goes through unchanged.
    if (neverCame.empty()) return result;
    std::string listed;
    for (const std::int32_t page : neverCame) {
        listed += (listed.empty() ? "" : ", ") + std::to_string(page);
    }
    const std::string message =
        (neverCame.size() == 1 ? "page " : "pages ") + listed + ", listed as subtitles, never came";
    // pages counts every page chosen, so the two are equal just when none came. Then the failure
    // replaces the result; with 2 of 3 missing there is a warning and the result stands.
    if (neverCame.size() == pages) return Fail(exitBadInput, message);
    Warn(message);
    return result;
}

// Every pass, the first reading the input once and keeping what the later
// ones play. Gives the exit code.
int WritePasses(const SubsOptions& given, const Survey& survey, const ChannelOptions& options,
                const std::vector<PagePass>& passes, const std::string& choiceNote,
                OutputFile* toStdout, std::vector<std::int32_t>& neverCame) {
    const CueOptions cueOptions = CueOptionsOf(given);
    // A recording is read again for each pass, from the page cache mostly:
    // cheaper than keeping its other PIDs aside. Any other input is read
    // once, and what the later passes need is kept.
    const bool readsAgain = survey.held && survey.held->input->Recording();
    std::optional<SharedInput> shared;
    // Stays empty for a single pass as well, since no later one would need anything kept.
    if (passes.size() > 1 && !readsAgain) shared.emplace();
    int result = exitSuccess;
    for (auto pass = passes.begin(); pass != passes.end(); ++pass) {
        // A pass that fails before it takes the input leaves taken false. The next pass then
        // becomes the reader, and the PIDs are worked out again from the passes still to come.
        if (shared && !shared->taken) {
            std::vector<SubtitlePageChoice> later;
            // Starts after the current pass, which plays from the input itself and needs nothing
            // kept.
            for (auto next = pass + 1; next != passes.end(); ++next) {
                for (const PageToWrite& page : *next) later.push_back(page.choice);
            }
            shared->pids = PidsOfPages(survey, options, later);
        }
        // neverCame is handed over only with --page all. For a page named by number the null
        // pointer makes its absence a failure of its own pass.
        const int passCode =
            WritePass(given.play, survey, options, *pass, cueOptions, choiceNote,
                      shared ? &*shared : nullptr, toStdout, given.allPages ? &neverCame : nullptr);
        // A later success does not clear an earlier failure; of several failures the last code is
        // kept.
        if (passCode != exitSuccess) result = passCode;
        // Read once and not to its end, the input has nothing for the
        // passes after.
        if (shared && shared->taken && !shared->ended) break;
    }
    return result;
}

int RunSubs(const SubsOptions& given) {
    const CueOptions cueOptions = CueOptionsOf(given);
    const ChannelOptions options = ChannelOptionsOf(given.play, true);
    Survey survey;
    if (const int code = SurveySession(given.play, survey); code != exitSuccess) return code;
    int code = exitSuccess;
    std::string choiceNote;
    const auto pages = ChoosePages(given.pages, given.allPages, options, survey, choiceNote, code);
    // ChoosePages has already said why and set code.
    if (pages.empty()) return code;
    // Tested only here because --page all can stand for any number of pages, known once the survey
    // has been searched.
    if (pages.size() > 1 && !cueOptions.output) {
        return Fail(exitUsage, "several pages need -o PATTERN, with {page} (and {pid}, {lang})");
    }
    // Standard output is opened once for every page written there.
    std::optional<OutputFile> toStdout;
    // For a file output toStdout stays empty and becomes a null pointer below, which tells
    // WritePass that its pages do not share one stream.
    if (!cueOptions.output || *cueOptions.output == "-") {
        std::string error;
        if (!toStdout.emplace().Open("-", error)) return Fail(exitBadInput, error);
    }
    const auto passes =
        PassesOf(pages, given.pageLanguages, survey, options, cueOptions.fromScreen);
    // Of every page found, one that never came is said at the end.
    std::vector<std::int32_t> neverCame;
    const int result = WritePasses(given, survey, options, passes, choiceNote,
                                   toStdout ? &*toStdout : nullptr, neverCame);
    // A failure to close standard output outweighs the result of the passes and is returned before
    // missing pages are mentioned.
    if (toStdout && toStdout->Close() != exitSuccess) return exitBadInput;
    return SayNeverCame(neverCame, pages.size(), result);
}

// --option names the table of rendered pages, which subs has none of.
CLI::Validator RefusedOption() {
    // Returning text for any value is a refusal to CLI11, so the option exists only to point to
    // --language.
    return CLI::Validator(
        [](std::string&) -> std::string {
            return "picks the table of rendered pages; subtitles follow the language: use "
                   "--language";
        },
        "");
}

// A language given with a page: three letters, as ISO 639-2 codes are.
bool IsLanguageCode(const std::string& text) {
    // Compares ASCII ranges directly, so the locale plays no part. Only the form is tested: dan
    // and DAN pass, da does not, and a code that no language has would pass too.
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// A page number, left in decimal for the option's callback, with its
// language after a colon when given; or all.
CLI::Validator PageOrAll() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "all") return {};
            const auto colon = text.find(':');
            const std::string number = text.substr(0, colon);
            const std::string language = colon == std::string::npos ? "" : text.substr(colon + 1);
            // Looks at the colon and not just at the text after it, so "799:" is refused instead
            // of passing as a page without a language.
            if (colon != std::string::npos && !IsLanguageCode(language)) {
                return "takes a language after the page as three letters, as in 799:dan, not '" +
                       language + "'";
            }
            if (std::string error = HexPageError(number); !error.empty()) return error;
            const auto page = ParseNumber(number, pageRange.low, pageRange.high);
            if (!page) {
                return "takes a page number from " + RangeText(pageRange) +
                       " (with :LANG after it), or all, not '" + text + "'";
            }
            // The callback receives the text as rewritten here, so it can count on decimal digits
            // followed by a colon or the end.
            text = std::to_string(*page) + (language.empty() ? "" : ":" + language);
            return {};
        },
        "");
}

// --page, once or more: the pages, or all of them.
void AddPagesOption(CLI::App& command, SubsOptions& options) {
    // The callback keeps a reference to options, which must therefore outlive parsing; the shared
    // pointer in AddSubsCommand sees to that.
    command
        .add_option_function<std::vector<std::string>>(
            "--page",
            [&options](const std::vector<std::string>& pages) {
                for (const std::string& page : pages) {
                    if (page == "all") {
                        // all may stand beside numbers. ChoosePages then takes every page found,
                        // but a language given with a number still applies: "--page all --page
                        // 799:dan" writes 799, if found, as dan.
                        options.allPages = true;
                        continue;
                    }
                    // stoi stops at the colon, so "799:dan" gives 799. It does not throw, because
                    // PageOrAll has put digits first.
                    const std::int32_t number = std::stoi(page);
                    options.pages.push_back(number);
                    if (const auto colon = page.find(':'); colon != std::string::npos) {
                        // Keyed by the number alone: a page given twice keeps the last language,
                        // and it holds on whichever PID the page is found.
                        options.pageLanguages[number] = page.substr(colon + 1);
                    }
                }
            },
            "a subtitle page, given once or more, with its language after a colon (799:dan) "
            "over the channel's; all: every one found (default: the one found first)")
        ->type_name("PAGE")
        ->transform(PageOrAll());
}

// When a cue starts and ends, and what it holds.
void AddCueOptions(CLI::App& command, SubsOptions& options) {
    // CueOptionsOf relies on these word checks: it compares with one word and takes anything else
    // as the other.
    command
        .add_option("--timing", options.timing,
                    "header (default): a cue starts when its page's header came; "
                    "completion: when the module completed the page")
        ->type_name("WHEN")
        ->check(CLI::IsMember({"header", "completion"}).description(""));
    command
        .add_option("--text", options.text,
                    "screen (default): the page as the screen shows it, its rows, colours and "
                    "places; message: the module's subtitle texts")
        ->type_name("FROM")
        ->check(CLI::IsMember({"screen", "message"}).description(""));
    command.add_flag("--absolute", options.absolute,
                     "times are the PTS itself, not relative to the stream's first");
    // Within these bounds the offset is at most 1e10 ms either way, far inside 64 bits.
    command
        .add_option("--offset", options.offsetSeconds,
                    "shifts every time, in seconds, fractional, may be negative")
        ->type_name("SECONDS")
        ->check(DecimalNumber(-1e7, 1e7, "seconds"));
    command
        .add_option("--max-duration", options.maxDurationSeconds,
                    "the longest a cue lasts, in seconds (default 10)")
        ->type_name("SECONDS")
        ->check(DecimalNumber(0.001, 3600.0, "seconds"));
}

}  // namespace

Command AddSubsCommand(CLI::App& tool) {
    // Held by the run callback too, so the options live on after this function returns.
    auto options = std::make_shared<SubsOptions>();
    CLI::App* command = AddSubcommand(tool, "subs", summary, footer);
    const auto inputs = AddInputsOptions(*command, options->play.input);
    AddPidAndLanguageOptions(*command, options->play);
    AddPagesOption(*command, *options);
    command->add_option("--option", options->option, "not for subs: use --language")
        ->type_name("N")
        ->check(RefusedOption());
    AddFormatOption(*command, options->format, {"srt", "vtt", "ass", "ttml", "json"});
    command->add_flag(
        "--plain", options->plain,
        "no colour markup in SRT, VTT, ASS and TTML: white text on black, as plain subtitles");
    AddCueOptions(*command, *options);
    CLI::Option* output =
        command
            ->add_option("-o,--output", options->output,
                         "where to write, - for standard output (default); with several pages a "
                         "pattern with {page}, {pid}, {lang}; with several inputs, with {name}")
            ->type_name("FILE");
    return BatchOf(
        command, inputs,
        {.output = output,
         .format = &options->format,
         .stdoutFormats = {},
         .writesFolder = false,
         .run = [options](const std::string& input, const std::optional<std::string>& given) {
             // One options object serves all inputs: each run overwrites the input and output and
             // leaves the rest as parsed. Two runs must therefore not overlap.
             options->play.input.input = input;
             options->output = given;
             return RunSubs(*options);
         }});
}

}  // namespace ttx::tool
