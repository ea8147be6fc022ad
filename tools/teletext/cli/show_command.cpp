// teletext show: one stored page drawn in the terminal from its 1200 cells.
#include <memory>
#include <string>
#include <vector>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/pages/page_drawing.h"
#include "tools/teletext/pages/terminal_page.h"
#include "tools/teletext/screen/page_layout.h"
#include "tools/teletext/system/console.h"

namespace ttx::tool {
namespace {

// Plays a stream and draws one stored page of it as text. A run surveys the input, then plays the
// channel while the receptions are gathered from the PES data, and draws from the host's store
// before the host is stopped. With --follow the drawing moves into the session's afterBlock
// callback, and the draw at the end is left out once one of those succeeded. The option check and
// the run parse PAGE with the same function, so the two cannot disagree about what is valid.
constexpr char summary[] = "draw one received page";
constexpr char footer[] =
    "Plays the stream through the module and draws the stored page: colours,\n"
    "mosaics as block characters (separated ones faint, or in their own glyphs\n"
    "with --separated-glyphs), a double-height row as the two halves of a DEC\n"
    "double-height line. Without .SUB the subpage that arrived last is shown.\n"
    "--plain, or an output that is not a terminal, gives text alone without\n"
    "escape codes. With --follow the page is drawn again each time it arrives,\n"
    "in place on a terminal.";

// page stays as typed, because RunShow parses it and the failure message quotes it.
struct ShowOptions {
    PlayOptions play;
    std::string page;
    bool plain = false;
    bool separatedGlyphs = false;
    std::string output = "-";
};

// "102.5" gives page 102 and subpage 5; "102" leaves subpage untouched, which callers read as none
// asked for. On false, page may already have been written, so its value must not be used.
bool ParsePage(const std::string& text, std::int32_t& page, std::optional<std::int32_t>& subpage) {
    const auto dot = text.find('.');
    // Without a dot, find gives npos and substr takes the whole text.
    const auto number = ParseNumber(text.substr(0, dot), pageRange.low, pageRange.high);
    if (!number) return false;
    page = static_cast<std::int32_t>(*number);
    if (dot == std::string::npos) return true;
    const auto sub = ParseNumber(text.substr(dot + 1), 0, 99);
    if (!sub) return false;
    subpage = static_cast<std::int32_t>(*sub);
    return true;
}

// The times the page (or the subpage asked for) has arrived so far.
std::uint32_t ArrivalsOf(HostEvents& events, std::int32_t page,
                         const std::optional<std::int32_t>& subpage) {
    std::uint32_t count = 0;
    for (const auto& [code, arrival] : events.Arrivals()) {
        // A code is the page times 100 plus the subpage: 10205 is page 102, subpage 5.
        if (static_cast<std::int32_t>(code / 100) != page) continue;
        // With no subpage asked for, the counts of all the page's subpages add up, so an arrival
        // of any of them changes the total.
        if (!subpage || static_cast<std::int32_t>(code % 100) == *subpage) count += arrival.count;
    }
    return count;
}

// What show draws with: the page's receptions as the screen showed them,
// and its letters.
struct ShowScreen {
    // A reference, so the options must outlive this struct.
    const PlayOptions& given;
    ShownReceptions receptions;
    std::unique_ptr<PageDrawing> drawing;  // once the channel is open
};

// Draws the stored page as it was last on screen; false when it is not
// stored.
bool DrawPage(Session& session, ShowScreen& screen, std::int32_t page,
              const std::optional<std::int32_t>& subpage, const TerminalDrawing& how,
              std::ostream& out) {
    // A negative number here is taken below as nothing to draw.
    const std::int32_t shown = subpage ? *subpage : session.host->Events().LastSubpage(page);
    std::array<std::uint16_t, 1200> cells{};
    // Nothing has been written to out when this returns false, so the caller can still report the
    // failure instead.
    if (shown < 0 || !session.host->GetPage(page, shown, cells.data())) return false;
    if (!screen.drawing) {
        // Built at the first draw that finds the page, then reused by the later ones under
        // --follow.
        screen.drawing = std::make_unique<PageDrawing>(PageLetters(screen.given, session));
    }
    WriteTerminalPage(out, screen.drawing->Draw(cells, page, screen.receptions.Find(page, shown)),
                      how);
    return true;
}

// Why the page asked for (as written, e.g. "102.5") is not drawn; when
// other subpages of it came, which: the user may have guessed the number.
std::string NeverReceived(HostEvents& events, const std::string& asked, std::int32_t page) {
    std::vector<std::string> subpages;
    for (const auto& [code, arrival] : events.Arrivals()) {
        if (static_cast<std::int32_t>(code / 100) == page) {
            subpages.push_back(std::to_string(code % 100));
        }
    }
    std::string message = "page " + asked + " was never received";
    if (subpages.empty()) return message;
    message += subpages.size() == 1 ? ": page " + std::to_string(page) + " has subpage "
                                    : ": page " + std::to_string(page) + " has subpages ";
    for (std::size_t i = 0; i < subpages.size(); ++i) {
        // The separator goes before each number but the first, and the last one gets the word: "1,
        // 2 and 4".
        if (i > 0) message += i + 1 == subpages.size() ? " and " : ", ";
        message += subpages[i];
    }
    return message;
}

int RunShow(const ShowOptions& options) {
    std::int32_t page = 0;
    std::optional<std::int32_t> subpage;
    // The result can be ignored: the check on PAGE has already accepted this text through the same
    // function.
    ParsePage(options.page, page, subpage);
    OutputFile output;
    std::string error;
    // Opened before the survey, so an output that cannot be opened ends the run before the stream
    // is played.
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    // Both tests are needed: with -o FILE, standard output may be a terminal while the page goes
    // to the file.
    const bool terminal = options.output == "-" && StdoutIsTerminal();
    const TerminalDrawing how{options.plain || !terminal, options.separatedGlyphs};
    Session session;
    ShowScreen screen{options.play, {}, {}};
    // --follow: each time the page arrives it is drawn again, in place on a
    // terminal, else one after the other with a blank line between.
    std::uint32_t drawn = 0;
    if (options.play.input.follow) {
        session.afterBlock = [&](const PlaybackReport&) {
            const std::uint32_t arrivals = ArrivalsOf(session.host->Events(), page, subpage);
            // drawn is the arrival total at the last successful draw. A block without a new
            // arrival writes nothing, and one that takes the total from 3 to 5 draws once.
            if (arrivals == drawn) return true;
            std::ostream& out = output.Stream();
            if (terminal) {
                // Cursor to the top left, then clear to the end of the screen, so the new drawing
                // replaces the old.
                out << "\x1b[H\x1b[J";
            } else if (drawn > 0) {
                out << '\n';
            }
            // A failed draw leaves the total as it was, so the next block tries again.
            drawn = DrawPage(session, screen, page, subpage, how, out) ? arrivals : drawn;
            return output.Flush();
        };
    }
    Survey survey;
    int code = SurveySession(options.play, survey);
    if (code == exitSuccess) {
        code = PlayChannel(
            options.play, survey, ChannelOptionsOf(options.play, false), session,
            [&screen](std::span<const std::uint8_t> pes) { screen.receptions.Feed(pes); });
    }
    // The earlier failure is what gets returned, whatever closing the output gives.
    if (code != exitSuccess) {
        output.Close();
        return code;
    }
    const bool drawnLive = drawn > 0;
    // A page drawn during playing is not drawn twice; if none was, the end of the stream gets one
    // more try.
    const bool stored = drawnLive || DrawPage(session, screen, page, subpage, how, output.Stream());
    // Only after the last draw, which still fetches the page from the host. The arrivals are read
    // after it all the same.
    session.host->Stop();
    if (!stored) {
        output.Close();
        return Fail(exitBadInput, NeverReceived(session.host->Events(), options.page, page));
    }
    return output.Close();
}

}  // namespace

Command AddShowCommand(CLI::App& tool) {
    // Shared, because the parser writes into the options after this function has returned and the
    // run reads them later still.
    auto options = std::make_shared<ShowOptions>();
    CLI::App* command = AddSubcommand(tool, "show", summary, footer);
    AddInputOptions(*command, options->play.input);
    command->add_option("PAGE", options->page, "the page to draw, as 100, or a subpage, as 100.2")
        ->type_name("")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                std::int32_t page = 0;
                std::optional<std::int32_t> subpage;
                // Asked first, so that its own message, when it has one, replaces the general
                // range text below.
                if (std::string error = HexPageError(text); !error.empty()) return error;
                // An empty string tells CLI11 the value is accepted. The numbers parsed here are
                // dropped; RunShow parses the text again.
                if (ParsePage(text, page, subpage)) return {};
                return "a page is " + RangeText(pageRange) + ", a subpage " +
                       std::to_string(pageRange.low) + ".0 to " + std::to_string(pageRange.high) +
                       ".99, not '" + text + "'";
            },
            ""));
    AddChannelOptions(*command, options->play);
    command->add_flag("--plain", options->plain, "text alone, without escape codes");
    command->add_flag("--separated-glyphs", options->separatedGlyphs,
                      "separated mosaics as Unicode 16's separated sextants, for a font that "
                      "has them");
    AddOutputOption(*command, options->output);
    return {command, [options] { return RunShow(*options); }};
}

}  // namespace ttx::tool
