// Which subtitle pages `subs` writes.
#include "tools/teletext/cli/subs_pages.h"

#include <algorithm>

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {
namespace {

// "subtitle page 801 on PID 0x0200 (how); also 888 on PID 0x0201". Under
// -v the line that names the PID and page played comes first, so this one
// says how the page was found and leaves them out.
std::string ChoiceNote(const FoundSubtitlePages& found) {
    // found.pages must not be empty, since its first entry is read here; ChoosePages returns
    // before this when nothing was found.
    std::string note = Verbose()
                           ? "how the subtitle page was found: " + found.how
                           : "subtitle page " + std::to_string(found.pages[0].page) + " on PID " +
                                 PidText(found.pages[0].pid) + " (" + found.how + ")";
    // Entry 0 is the page chosen, so the others start at 1: "; also 888 on PID 0x0201, 889 on PID
    // 0x0202".
    for (std::size_t i = 1; i < found.pages.size(); ++i) {
        note += (i == 1 ? "; also " : ", ") + std::to_string(found.pages[i].page) + " on PID " +
                PidText(found.pages[i].pid);
    }
    return note;
}

}  // namespace

std::vector<SubtitlePageChoice> ChoosePages(const std::vector<std::int32_t>& named, bool all,
                                            const ChannelOptions& options, const Survey& survey,
                                            std::string& choiceNote, int& code) {
    // all wins over named numbers. The search is given options.pid, so a PID from the command line
    // is passed on to it.
    if (named.empty() || all) {
        const FoundSubtitlePages found = FindSubtitlePages(survey, options.pid);
        if (found.pages.empty()) {
            code = Fail(exitBadInput,
                        std::string("no subtitle page found") +
                            (options.pid ? " on PID " + PidText(*options.pid) : "") +
                            ": no teletext descriptor lists one and no page header carries the "
                            "subtitle flag; name one with --page");
            return {};
        }
        // Nothing is chosen over anything else here, so choiceNote stays as it was.
        if (all) return found.pages;
        // Said once the page gave cues: a failure says it all in one line.
        if (found.pages.size() > 1 || Verbose()) choiceNote = ChoiceNote(found);
        return {found.pages[0]};
    }
    std::vector<SubtitlePageChoice> pages;
    for (const std::int32_t number : named) {
        // The survey is asked only when no PID was given.
        const auto pid = options.pid ? options.pid : PidOfPage(survey, number);
        // 0 stands for a PID not known. The page is not refused here: PageOptions leaves the
        // base's PID alone for it, and choosing the channel decides later.
        pages.push_back({pid ? *pid : std::uint16_t{0}, number});
    }
    return pages;
}

ChannelOptions PageOptions(const ChannelOptions& base, const SubtitlePageChoice& choice) {
    // Works on a copy, so the same base serves page after page.
    ChannelOptions options = base;
    if (choice.pid != 0) options.pid = choice.pid;
    options.subtitlePage = choice.page;
    options.wantSubtitles = true;
    return options;
}

std::vector<std::uint16_t> PidsOfPages(const Survey& survey, const ChannelOptions& base,
                                       const std::vector<SubtitlePageChoice>& pages) {
    std::vector<std::uint16_t> pids;
    for (const SubtitlePageChoice& page : pages) {
        Channel channel;
        std::string error;
        // A page without a channel says why when its turn comes.
        if (!ChooseChannel(survey, PageOptions(base, page), channel, error)) continue;
        // Two pages on one PID add it once; the order is that of first use.
        if (std::find(pids.begin(), pids.end(), channel.pid) == pids.end()) {
            pids.push_back(channel.pid);
        }
    }
    return pids;
}

std::string Where(std::int32_t page, std::uint16_t pid) {
    return "page " + std::to_string(page) + " on PID " + PidText(pid);
}

std::string NothingCame(const Survey& survey, std::int32_t page, std::uint16_t pid,
                        std::uint32_t arrivals, bool textsSent, bool fromScreen) {
    // Both signs must be missing before the page counts as never come: a text from the module is
    // enough to rule that out.
    if (arrivals == 0 && !textsSent) {
        std::string message = Where(page, pid) + " never came";
        const auto others = OtherPidsOfPage(survey, page, pid);
        for (std::size_t i = 0; i < others.size(); ++i) {
            // Names where else the survey saw the page, as a hint for --pid: "never came; its
            // headers come on PID 0x0201, 0x0202".
            message += (i == 0 ? "; its headers come on PID " : ", ") + PidText(others[i]);
        }
        return message;
    }
    const std::string came =
        Where(page, pid) +
        (arrivals == 1 ? " came once" : " came " + std::to_string(arrivals) + " times");
    // Settled before textsSent is looked at: with the screen as source, WritePass has the session
    // keep none of the module's texts, so that flag has no bearing.
    if (fromScreen)
        return came + (arrivals == 1 ? " and showed no text" : " and never showed text");
    if (textsSent) return came + ", and its text rows held nothing but blanks";
    return came + (arrivals == 1 ? ", " : ", every time ") +
           "without a text row: rows 5 to 24 were missing or began with 0x00";
}

}  // namespace ttx::tool
