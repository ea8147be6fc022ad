// teletext pages: the inventory of pages and subpages the module received.
#include <cstdio>
#include <memory>
#include <set>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {
namespace {

constexpr char summary[] = "the pages and subpages received";
constexpr char footer[] =
    "Plays the teletext stream through the module and lists every page and\n"
    "subpage it received (its page-arrival notifications), with how often each\n"
    "came.";

struct PagesOptions {
    PlayOptions play;
    std::string format = "text";
    std::string output = "-";
};

void WritePagesJson(std::ostream& out, const std::map<std::uint32_t, PageArrivals>& arrivals,
                    const Session& session) {
    out << "{\n  \"pid\": " << session.channel.pid
        << ",\n  \"pes\": " << session.report.pesDelivered
        << ",\n  \"arrivals\": " << session.report.notifications << ",\n  \"pages\": [";
    const char* separator = "\n";
    for (const auto& [code, arrival] : arrivals) {
        out << separator << "    {\"page\": " << code / 100 << ", \"subpage\": " << code % 100
            << ", \"received\": " << arrival.count << "}";
        separator = ",\n";
    }
    out << "\n  ]\n}\n";
}

int RunPages(const PagesOptions& options) {
    Session session;
    if (const int code = PlaySession(options.play, false, session); code != exitSuccess) {
        return code;
    }
    const auto arrivals = session.host->Events().Arrivals();
    session.host->Stop();
    if (arrivals.empty()) return Fail(exitBadInput, "no page was received");
    OutputFile output;
    std::string error;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    std::ostream& out = output.Stream();
    if (options.format == "json") {
        WritePagesJson(out, arrivals, session);
        return output.Close();
    }
    out << "page  subpage  received\n";
    std::set<std::uint32_t> pages;
    for (const auto& [code, arrival] : arrivals) {
        char line[64];
        std::snprintf(line, sizeof line, "%4u  %7u  %8u\n", code / 100, code % 100, arrival.count);
        out << line;
        pages.insert(code / 100);
    }
    out << pages.size() << " pages, " << arrivals.size() << " subpages, "
        << session.report.notifications << " arrivals from " << session.report.pesDelivered
        << " PES on PID " << PidText(session.channel.pid) << '\n';
    return output.Close();
}

}  // namespace

Command AddPagesCommand(CLI::App& tool) {
    auto options = std::make_shared<PagesOptions>();
    CLI::App* command = AddSubcommand(tool, "pages", summary, footer);
    AddInputOptions(*command, options->play.input);
    AddChannelOptions(*command, options->play);
    AddFormatOption(*command, options->format, {"text", "json"});
    AddOutputOption(*command, options->output);
    return {command, [options] { return RunPages(*options); }};
}

}  // namespace ttx::tool
