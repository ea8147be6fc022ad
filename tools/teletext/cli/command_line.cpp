// Parsing the command line and running the command it names.
#include "tools/teletext/cli/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "project_version.h"
#include "tools/teletext/cli/commands.h"
#include "tools/teletext/output/diagnostics.h"

namespace ttx::tool {
namespace {

constexpr char description[] =
    "Plays a transport-stream recording or live stream through the teletext module, acting "
    "as its host application, and shows what came out.";

constexpr char footer[] =
    "INPUT is a recording, - for standard input, a FIFO, or a live stream\n"
    "udp://[SOURCE@]GROUP:PORT or udp://@:PORT, or rtp:// the same; FFmpeg's\n"
    "?localaddr=, ?sources= and ?pkt_size= may follow.\n"
    "'teletext help COMMAND' or 'teletext COMMAND --help' tells more.\n";

bool IsCommand(const std::vector<Command>& commands, const std::string& word) {
    for (const Command& command : commands) {
        if (command.app->get_name() == word) return true;
    }
    return false;
}

// `help` and `help COMMAND`: the usage on stdout, as --help gives it.
// `help --help` and `help help` ask for help's own usage, which is the
// tool's: it lists `help` among the commands.
int ShowHelp(CLI::App& tool, const std::string& topic) {
    if (topic.empty() || topic == "help" || topic == "-h" || topic == "--help") {
        std::cout << tool.help();
        return exitSuccess;
    }
    for (CLI::App* command : tool.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_name() == topic) {
            std::cout << command->help("teletext");
            return exitSuccess;
        }
    }
    return Fail(exitUsage, "no command named '" + topic + "'");
}

// A line with options alone, or with nothing: the usage on stderr, as bad
// usage.
int NoCommand(CLI::App& tool) {
    Fail(exitUsage, "no command given; the commands are listed below");
    std::cerr << tool.help();
    return exitUsage;
}

// An option of one value given more than once, in the parsed command or the
// tool; empty when there is none. CLI11 says it as "At Most 1 required but
// received 2", which names neither the fault nor the fix.
std::string RepeatedOption(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_items_expected_max() == 1 && option->count() > 1) {
            return option->get_name() + " is given " + std::to_string(option->count()) +
                   " times: it takes one value";
        }
    }
    return {};
}

int UsageError(const CLI::App& tool, const std::vector<Command>& commands,
               const CLI::ParseError& error) {
    std::string where = "teletext";
    std::string message = error.what();
    for (const Command& command : commands) {
        if (!command.app->parsed()) continue;
        where += " " + command.app->get_name();
        if (const std::string repeated = RepeatedOption(*command.app); !repeated.empty()) {
            message = repeated;
        }
    }
    if (const std::string repeated = RepeatedOption(tool); !repeated.empty()) message = repeated;
    Fail(exitUsage, message);
    std::cerr << "'" << where << " --help' tells more.\n";
    return exitUsage;
}

// The tool's own options and help layout. quiet, verbose: set by -q, -v.
void SetUpTool(CLI::App& tool, bool& quiet, bool& verbose) {
    tool.footer(footer);
    // CLI11 takes /x as an option on Windows; here it is a path, as on any
    // system. Set before the commands are added, which inherit it.
    tool.allow_windows_style_options(false);
    tool.get_formatter()->column_width(34);
    tool.get_formatter()->label("SUBCOMMAND", "COMMAND");
    tool.get_formatter()->label("Subcommands", "Commands");
    tool.set_version_flag("--version",
                          std::string("teletext ") + projectVersion + "\nMIT licence: see LICENSE",
                          "the tool's version and exit");
    tool.set_help_flag("-h,--help", "this help and exit");
    tool.add_flag("-q,--quiet", quiet, "errors only on stderr");
    tool.add_flag("-v,--verbose", verbose,
                  "also the PID and page chosen, the records dropped, the stream's errors");
    // -q and -v may stand after the command too.
    tool.fallthrough();
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App tool(description, "teletext");
    bool quiet = false;
    bool verbose = false;
    SetUpTool(tool, quiet, verbose);
    const std::vector<Command> commands = {
        AddInfoCommand(tool), AddPagesCommand(tool), AddShowCommand(tool), AddSubsCommand(tool),
        AddHtmlCommand(tool), AddServeCommand(tool), AddGenCommand(tool)};
    // Listed with the commands, but read before CLI11 parses: its argument
    // names a command, which CLI11 would enter.
    tool.add_subcommand("help", "the usage of the tool or of one command");

    if (argc < 2) return NoCommand(tool);
    if (const std::string first = argv[1];
        first != "help" && first[0] != '-' && !IsCommand(commands, first)) {
        Fail(exitUsage, "unknown command '" + first + "'");
        std::cerr << tool.help();
        return exitUsage;
    }
    // CLI11 shows the version at --version and ignores the rest of the line.
    for (int i = 1; i < argc && argc > 2; ++i) {
        if (std::string(argv[i]) == "--version") {
            return Fail(exitUsage, "--version stands alone: teletext --version");
        }
    }
    if (std::string(argv[1]) == "help") {
        if (argc > 3) return Fail(exitUsage, "help takes one command");
        return ShowHelp(tool, argc == 3 ? argv[2] : "");
    }
    try {
        tool.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        return tool.exit(request);
    } catch (const CLI::CallForVersion& request) {
        return tool.exit(request);
    } catch (const CLI::ParseError& error) {
        return UsageError(tool, commands, error);
    }
    if (quiet && verbose) return Fail(exitUsage, "-q and -v exclude each other");
    SetVerbosity(quiet ? Verbosity::quiet : verbose ? Verbosity::verbose : Verbosity::normal);
    for (const Command& command : commands) {
        if (command.app->parsed()) return command.run();
    }
    return NoCommand(tool);
}

CLI::App* AddSubcommand(CLI::App& tool, const std::string& name, const std::string& summary,
                        const std::string& commandFooter) {
    CLI::App* command = tool.add_subcommand(name, summary);
    command->footer(commandFooter);
    return command;
}

void AddFormatOption(CLI::App& command, std::string& format,
                     const std::vector<std::string>& formats) {
    std::string help = formats.front() + " (default)";
    for (std::size_t i = 1; i < formats.size(); ++i) {
        help += (i + 1 == formats.size() ? " or " : ", ") + formats[i];
    }
    command.add_option("--format", format, help)
        ->type_name("FORMAT")
        ->check(CLI::IsMember(formats).description(""));
}

CLI::Validator WholeNumber(NumberRange range, const std::string& what) {
    return CLI::Validator(
        [range, what](std::string& text) -> std::string {
            const auto number = ParseNumber(text, range.low, range.high);
            if (!number) return "takes " + what + ", not '" + text + "'";
            text = std::to_string(*number);
            return {};
        },
        "");
}

std::string HexPageError(const std::string& text) {
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return {};
    return "'" + text + "' is hexadecimal: give the page number as shown on screen, " +
           RangeText(pageRange);
}

CLI::Validator PageNumber() {
    const CLI::Validator number =
        WholeNumber(pageRange, "a page number from " + RangeText(pageRange));
    return CLI::Validator(
        [number](std::string& text) -> std::string {
            if (std::string error = HexPageError(text); !error.empty()) return error;
            return number(text);
        },
        "");
}

namespace {

// 0.001, 60, -10000000: as the user would type the bound.
std::string NumberText(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", number);
    return text;
}

}  // namespace

CLI::Validator DecimalNumber(double low, double high, const std::string& noun) {
    return CLI::Validator(
        [low, high, noun](std::string& text) -> std::string {
            // Decimal alone: strtod would take "inf", "nan" and 0x forms too.
            const bool decimal =
                !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string::npos;
            char* end = nullptr;
            const double number = decimal ? std::strtod(text.c_str(), &end) : 0;
            if (decimal && *end == '\0' && std::isfinite(number) && number >= low &&
                number <= high) {
                return {};
            }
            return "takes " + noun + " from " + NumberText(low) + " to " + NumberText(high) +
                   ", not '" + text + "'";
        },
        "");
}

}  // namespace ttx::tool
