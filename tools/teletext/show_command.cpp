// teletext show: one stored page drawn in the terminal from its 1200 cells.
#include <iostream>

#include "tools/teletext/commands.h"
#include "tools/teletext/console.h"
#include "tools/teletext/page_layout.h"
#include "tools/teletext/session.h"
#include "tools/teletext/terminal_page.h"

namespace ttx::tool {
namespace {

constexpr char usage[] =
    "usage: teletext show REC.ts PAGE[.SUB] [--pid N] [--option N] [--language CODE]\n"
    "                              [--plain] [-v]\n"
    "Plays the recording through the module and draws the stored page: colours,\n"
    "mosaics as block characters, double height over two lines. Without .SUB the\n"
    "subpage that arrived last is shown. --option picks the national option of the\n"
    "page table (default: from the stream's language). --plain, or an output that\n"
    "is not a terminal, gives text alone without escape codes.\n"
    "--language names the channel's language (ISO 639-2, e.g. deu; default: the\n"
    "stream's, else the one its page headers' national option bits give); -v says\n"
    "which and why.\n";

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

}  // namespace

int ShowCommand(const Words& words) {
    OptionSpec accepted = PlayingOptions();
    accepted.flags.insert("--plain");
    Arguments arguments;
    if (const auto done = ParseCommandLine(words, accepted, usage, arguments)) return *done;
    std::int32_t page = 0;
    std::optional<std::int32_t> subpage;
    if (arguments.positional.size() != 2 || !ParsePage(arguments.positional[1], page, subpage)) {
        return Fail(exitUsage, "show takes a recording and a page, as 100 or 100.2");
    }
    Session session;
    if (const int code = PlaySession(arguments, false, session); code != exitSuccess) return code;

    const std::int32_t shown = subpage ? *subpage : session.host->Events().LastSubpage(page);
    std::array<std::uint16_t, 1200> cells{};
    if (shown < 0 || !session.host->GetPage(page, shown, cells.data())) {
        session.host->Stop();
        return Fail(exitBadInput, "page " + arguments.positional[1] + " was never received");
    }
    session.host->Stop();
    const PageLayout layout = LayOutPage(cells, *session.pageTable, page);
    const bool plain = arguments.Flag("--plain") || !StdoutIsTerminal();
    WriteTerminalPage(std::cout, layout, plain);
    return exitSuccess;
}

}  // namespace ttx::tool
