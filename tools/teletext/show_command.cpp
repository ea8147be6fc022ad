// teletext show: one stored page drawn in the terminal from its 1200 cells.
#include <memory>

#include "tools/teletext/commands.h"
#include "tools/teletext/console.h"
#include "tools/teletext/output_file.h"
#include "tools/teletext/page_layout.h"
#include "tools/teletext/session.h"
#include "tools/teletext/terminal_page.h"

namespace ttx::tool {
namespace {

// Draws one stored page after the whole stream has gone through the module. AddShowCommand binds
// the options and checks the page argument with ParsePage, and RunShow parses the same text again
// when the command runs. The cells are copied out of the module, the module is stopped, and only
// then is the output opened and the page laid out with the session's page table.
constexpr char summary[] = "draw one received page";
constexpr char footer[] =
    "Plays the stream through the module and draws the stored page: colours,\n"
    "mosaics as block characters, double height over two lines. Without .SUB the\n"
    "subpage that arrived last is shown. --plain, or an output that is not a\n"
    "terminal, gives text alone without escape codes.";

struct ShowOptions {
    PlayOptions play;
    std::string page;
    bool plain = false;
    std::string output = "-";
};

// "100.2" gives page 100 and subpage 2; "100" leaves subpage empty, which RunShow takes as the one
// that arrived last. When the part after the dot is bad, page has already been written although
// the result is false.
bool ParsePage(const std::string& text, std::int32_t& page, std::optional<std::int32_t>& subpage) {
    const auto dot = text.find('.');
    const auto number = ParseNumber(text.substr(0, dot), 100, 899);
    if (!number) return false;
    page = static_cast<std::int32_t>(*number);
    if (dot == std::string::npos) return true;
    const auto sub = ParseNumber(text.substr(dot + 1), 0, 99);
    if (!sub) return false;
    subpage = static_cast<std::int32_t>(*sub);
    return true;
}

int RunShow(const ShowOptions& options) {
    std::int32_t page = 0;
    std::optional<std::int32_t> subpage;
    // The result is not needed, as the validator of PAGE accepted this same text.
    ParsePage(options.page, page, subpage);
    Session session;
    if (const int code = PlaySession(options.play, false, session); code != exitSuccess) {
        return code;
    }
    const std::int32_t shown = subpage ? *subpage : session.host->Events().LastSubpage(page);
    std::array<std::uint16_t, 1200> cells{};
    // A negative subpage means that none is known for the page, and it is tested first so that
    // GetPage is not asked for it.
    if (shown < 0 || !session.host->GetPage(page, shown, cells.data())) {
        session.host->Stop();
        return Fail(exitBadInput, "page " + options.page + " was never received");
    }
    // The cells are already copied, so drawing needs no running module.
    session.host->Stop();
    OutputFile output;
    std::string error;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    const PageLayout layout = LayOutPage(cells, *session.pageTable, page);
    // Escape codes go only to a terminal on standard output; a named file gets plain text even
    // without --plain.
    const bool plain = options.plain || options.output != "-" || !StdoutIsTerminal();
    WriteTerminalPage(output.Stream(), layout, plain);
    return output.Close();
}

}  // namespace

// The parser holds references into options, and the returned function holds the shared pointer, so
// the options outlive this call and are still there when the command runs.
Command AddShowCommand(CLI::App& tool) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* command = tool.add_subcommand("show", summary);
    command->footer(footer);
    AddInputOptions(*command, options->play.input);
    command->add_option("PAGE", options->page, "the page, as 100, or a subpage, as 100.2")
        ->type_name("")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                std::int32_t page = 0;
                std::optional<std::int32_t> subpage;
                // For CLI11 an empty string accepts the argument and any other text is the error
                // shown. The parsed values are dropped here.
                if (ParsePage(text, page, subpage)) return {};
                return "a page is 100 to 899, a subpage 100.0 to 899.99, not '" + text + "'";
            },
            ""));
    AddChannelOptions(*command, options->play);
    command->add_flag("--plain", options->plain, "text alone, without escape codes");
    AddOutputOption(*command, options->output);
    return {command, [options] { return RunShow(*options); }};
}

}  // namespace ttx::tool
