// The options of the commands that play a stream.
#include "tools/teletext/cli/play_options.h"

#include <cstdio>

#include "charsets/language_selection.h"
#include "tools/teletext/cli/command_line.h"
#include "tools/teletext/input/udp_address.h"

namespace ttx::tool {
namespace {

// 0x1FFE, as the PID range is written beside its decimal form.
std::string HexText(std::int64_t number) {
    // The longest result is "0x", 16 hex digits and the end mark, 19 characters in all.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<long long>(number));
    return text;
}

const char* DurationHelp(DurationClock clock) {
    switch (clock) {
        case DurationClock::surveyed:
            return "on -, a FIFO, --follow, udp:// or rtp://: end after this long; a recording "
                   "is read whole";
        case DurationClock::served:
            return "end the server after this long";
        case DurationClock::played:
            // Leaves the switch for the text below it, which is the help for a played stream.
            break;
    }
    return "end after this long: on a recording, its first SECONDS of stream time (its PTS); "
           "on -, a FIFO, --follow, udp:// or rtp://, SECONDS of wall time";
}

}  // namespace

void AddInputOptions(CLI::App& command, InputOptions& options, DurationClock clock,
                     std::vector<std::string>* inputs) {
    const std::string help =
        "a recording, - (standard input), a FIFO, udp://[SOURCE@]GROUP:PORT or rtp://GROUP:PORT";
    // The type of the bound variable decides how many inputs CLI11 takes: the vector collects
    // several, the plain string holds one.
    CLI::Option* input = inputs != nullptr ? command.add_option("INPUT", *inputs,
                                                                help + "; several are read in turn")
                                           : command.add_option("INPUT", options.input, help);
    input->type_name("")
        ->required()
        // A udp:// input that is no address is bad usage, found before anything runs.
        ->check([](const std::string& text) {
            // CLI11 takes an empty string from a check as success and anything else as the
            // message. Only the error text matters here, so the parsed address is dropped. Inputs
            // that are not UDP URLs pass unexamined, and a missing file is not noticed at this
            // point.
            std::string error;
            if (IsUdpUrl(text)) ParseUdpUrl(text, error);
            return error;
        });
    // This pointer and the one for --idle are kept for the check below. CLI11 owns the options for
    // as long as the command exists, so the callback can hold the pointers by value.
    CLI::Option* follow = command.add_flag("--follow", options.follow,
                                           "keep reading a recording that grows, as tail -f does");
    CLI::Option* idle =
        command
            .add_option("--idle", options.idleSeconds,
                        "with --follow: end when it has not grown for this long (default 10)")
            ->type_name("SECONDS")
            ->check(DecimalNumber(0.001, 86400.0, "seconds"));
    // --idle alone would be ignored: a recording that does not grow ends at
    // its end. Checked here rather than with CLI11's needs(), which would
    // print "Needs: --follow" into the help's option column.
    command.parse_complete_callback([follow, idle] {
        // count() tells whether the option was given, whatever its value: --idle 10 without
        // --follow is refused although 10 is the default. The test has to wait until parsing is
        // complete, since the two options may come in either order.
        if (idle->count() > 0 && follow->count() == 0) {
            throw CLI::ValidationError("--idle", "works only with --follow");
        }
    });
    // The upper bound of 31 million seconds is a little under 359 days.
    command.add_option("--duration", options.durationSeconds, DurationHelp(clock))
        ->type_name("SECONDS")
        ->check(DecimalNumber(0.001, 31.0e6, "seconds"));
    command
        .add_option("--interface", options.interfaceAddress,
                    "the address of the interface that joins a multicast group")
        ->type_name("ADDRESS");
}

void AddInputArgument(CLI::App& command, PlayOptions& options, DurationClock clock) {
    // No list of inputs is passed on, so a command that uses this takes a single INPUT, stored in
    // options.input.
    AddInputOptions(command, options.input, clock);
}

void AddPidAndLanguageOptions(CLI::App& command, PlayOptions& options) {
    // The bounds in the message come from teletextPidRange, the same range the number is tested
    // against, so the two cannot drift apart. CLI11's transform, unlike check, may also rewrite
    // the text before it is converted.
    command.add_option("--pid", options.pid, "the teletext PID (default: the first one found)")
        ->type_name("PID")
        ->transform(WholeNumber(teletextPidRange, "a PID from " + RangeText(teletextPidRange) +
                                                      " (or " + HexText(teletextPidRange.low) +
                                                      " to " + HexText(teletextPidRange.high) +
                                                      ")"));
    command
        .add_option("--language", options.language,
                    "the language, ISO 639-2, e.g. deu; one that selects no page table "
                    "warns and lists those known (default: the descriptor's, else the one "
                    "the page headers' national option bits give; -v says which)")
        ->type_name("CODE");
}

void AddChannelOptions(CLI::App& command, PlayOptions& options) {
    // Takes in --pid and --language as well, so a command calls either this or
    // AddPidAndLanguageOptions; CLI11 throws when an option name is added twice.
    AddPidAndLanguageOptions(command, options);
    command
        .add_option("--page", options.page,
                    "the subtitle page the module extracts (default: the descriptor's first)")
        ->type_name("PAGE")
        ->transform(PageNumber());
    command
        .add_option("--option", options.option,
                    "the page table's national option (default: from the language)")
        ->type_name("N")
        ->transform(WholeNumber(nationalOptionRange,
                                "a national option from " + RangeText(nationalOptionRange)));
}

void AddOutputOption(CLI::App& command, std::string& path) {
    // The default is whatever path holds when the option is absent, so the caller must set it to
    // "-" beforehand for the help to be true.
    command.add_option("-o,--output", path, "where to write, - for standard output (default)")
        ->type_name("FILE");
}

CharacterChoice SessionLetters(const Session& session) {
    const Channel& channel = session.channel;
    // A language that was only worked out from the page headers is withheld here by passing an
    // empty one, so that it is not taken for one that the stream or the user named.
    return ChoiceForPages(session.pageTable, session.moduleLetters,
                          channel.languageFromHeaders ? std::string() : channel.language,
                          channel.languageNamed);
}

CharacterChoice PageLetters(const PlayOptions& given, const Session& session) {
    const CharacterChoice choice = SessionLetters(session);
    // Warns only when a language was given and the choice holds neither the module's letters nor a
    // subset; English is left out of the warning. The choice is returned unchanged either way, so
    // the warning does not alter how pages are drawn.
    if (!given.language.empty() && !choice.moduleLetters && !choice.designation &&
        !IsEnglishLanguage(given.language.c_str())) {
        Warn("--language " + given.language +
             " selects no page table and no national subset: each page is drawn with the "
             "subset of its own header");
    }
    return choice;
}

}  // namespace ttx::tool
