// teletext pages: the inventory of pages and subpages the module received.
#include <cstdio>
#include <iostream>

#include "tools/teletext/commands.h"
#include "tools/teletext/session.h"

namespace ttx::tool {
namespace {

// Turns one playback of a recording into a table on standard output, a row for each page and
// subpage pair, closed by a line of totals. Playing comes first, then the arrivals are taken from
// the session's host and the host is stopped; the printing works from what was taken.
constexpr char usage[] =
    "usage: teletext pages REC.ts [--pid N] [--language CODE] [-v]\n"
    "Plays the recording's teletext stream through the module and lists every page\n"
    "and subpage it received (its page-arrival notifications), with how often each\n"
    "came. --pid picks the teletext PID (default: the first one found).\n"
    "--language names the channel's language (ISO 639-2, e.g. deu; default: the\n"
    "stream's, else the one its page headers' national option bits give); -v says\n"
    "which and why.\n";

}  // namespace

int PagesCommand(const Words& words) {
    Arguments arguments;
    // A value here ends the command at once, with that value as its exit code.
    if (const auto done = ParseCommandLine(words, PlayingOptions(), usage, arguments)) return *done;
    Session session;
    if (const int code = PlaySession(arguments, false, session); code != exitSuccess) return code;

    const auto arrivals = session.host->Events().Arrivals();
    session.host->Stop();
    // Checked before the heading goes out, so a run without pages leaves standard output empty.
    if (arrivals.empty()) return Fail(exitBadInput, "no page was received");
    std::cout << "page  subpage  received\n";
    // Holds each page number once, however many subpages it has: codes 10001 and 10002 add two
    // rows but one page, 100.
    std::set<std::uint32_t> pages;
    for (const auto& [code, arrival] : arrivals) {
        char line[64];
        // The code packs both numbers in decimal: 88805 prints as page 888, subpage 5.
        std::snprintf(line, sizeof line, "%4u  %7u  %8u\n", code / 100, code % 100, arrival.count);
        std::cout << line;
        pages.insert(code / 100);
    }
    std::cout << pages.size() << " pages, " << arrivals.size() << " subpages, "
              << session.report.notifications << " arrivals from " << session.report.pesDelivered
              << " PES on PID " << PidText(session.channel.pid) << '\n';
    // What the module's ring shows differs between the builds: it goes apart.
    std::cerr << "teletext: " << DropReport(session.report) << '\n';
    return exitSuccess;
}

}  // namespace ttx::tool
