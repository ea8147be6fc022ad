// teletext pages: the inventory of pages and subpages the module received.
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/page_grep.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/pages/page_search.h"
#include "tools/teletext/text/json_writer.h"
#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {
namespace {

// Plays a stream through the module and reports the pages and subpages that arrived, as a table or
// as JSON, or hands over to the page search when a text to look for was given. RunPages copies the
// arrivals from the host, stops it and only then opens the output. WalkPages drives whichever
// PagesWriter fits the format, so both formats show the same totals and order. AddPagesCommand
// ties the options to the parser and returns the function that runs later.
constexpr char summary[] = "the pages and subpages received";
constexpr char footer[] =
    "Plays the teletext stream through the module and lists every page and\n"
    "subpage it received (its page-arrival notifications), with how often each\n"
    "came. With --grep TEXT it lists instead the rows of the pages and subpages\n"
    "whose text, as the screen last showed it, holds TEXT in any case: PAGE.SUB,\n"
    "the row and its text. Several words must all be on the page, on any rows.";

struct PagesOptions {
    PlayOptions play;
    std::string format = "text";
    std::string output = "-";
    // Being optional, it tells a missing --grep, which lists the pages, from one given with an
    // empty text, which is refused.
    std::optional<std::string> grep;
};

// What `pages` reports, in every format.
struct PagesTotals {
    std::uint16_t pid = 0;
    std::uint64_t pes = 0;            // delivered to the module
    std::uint64_t notifications = 0;  // page arrivals
    // Distinct page numbers, while subpages counts each page and subpage pair: 888.0 and 888.1
    // make one page and two subpages.
    std::size_t pages = 0;
    std::size_t subpages = 0;
};

// The sink of the walk: Begin, Subpage for each in order, End.
class PagesWriter {
  public:
    virtual ~PagesWriter() = default;
    // The totals go to both Begin and End because the formats place them differently: JSON writes
    // them ahead of the list, the text table below it.
    virtual void Begin(const PagesTotals& totals) = 0;
    virtual void Subpage(std::uint32_t page, std::uint32_t subpage, std::uint32_t received) = 0;
    virtual void End(const PagesTotals& totals) = 0;
};

void WalkPages(const std::map<std::uint32_t, PageArrivals>& arrivals, const Session& session,
               PagesWriter& writer) {
    std::set<std::uint32_t> pages;
    // Keys are page * 100 + subpage, so the division leaves the page and the set drops repeats:
    // 10001, 10002 and 20000 give two pages and three subpages.
    for (const auto& entry : arrivals) pages.insert(entry.first / 100);
    // The values are matched to the fields by position, so a change to the order of the fields in
    // PagesTotals must be made here too.
    const PagesTotals totals{session.channel.pid, session.report.pesDelivered,
                             session.report.notifications, pages.size(), arrivals.size()};
    writer.Begin(totals);
    for (const auto& [code, arrival] : arrivals)
        writer.Subpage(code / 100, code % 100, arrival.count);
    writer.End(totals);
}

class PagesText final : public PagesWriter {
  public:
    explicit PagesText(std::ostream& stream) : out(stream) {}

    void Begin(const PagesTotals&) override { out << "page  subpage  received\n"; }

    void Subpage(std::uint32_t page, std::uint32_t subpage, std::uint32_t received) override {
        // Three unsigned numbers of up to 10 digits, with the blanks, the newline and the end
        // mark, need 36 characters at most. The widths 4, 7 and 8 are those of the heading's
        // words.
        char line[64];
        std::snprintf(line, sizeof line, "%4u  %7u  %8u\n", page, subpage, received);
        out << line;
    }

    void End(const PagesTotals& totals) override {
        out << totals.pages << " pages, " << totals.subpages << " subpages, "
            << totals.notifications << " arrivals from " << totals.pes << " PES on PID "
            << PidText(totals.pid) << '\n';
    }

  private:
    std::ostream& out;
};

class PagesJson final : public PagesWriter {
  public:
    explicit PagesJson(std::ostream& stream) : out(stream), json(stream) {}

    void Begin(const PagesTotals& totals) override {
        json.BeginObject(JsonLayout::lines);
        json.Key("pid").Number(totals.pid);
        json.Key("pes").Number(totals.pes);
        json.Key("arrivals").Number(totals.notifications);
        // The array stays open across the Subpage calls and is closed in End, so the three must be
        // called in the order WalkPages keeps.
        json.Key("pages").BeginArray(JsonLayout::lines);
    }

    void Subpage(std::uint32_t page, std::uint32_t subpage, std::uint32_t received) override {
        json.BeginObject(JsonLayout::spaced);
        json.Key("page").Number(page);
        json.Key("subpage").Number(subpage);
        json.Key("received").Number(received);
        json.End();
    }

    void End(const PagesTotals&) override {
        // Closes the pages array, then the object that Begin opened.
        json.End();
        json.End();
        out << '\n';
    }

  private:
    // Kept beside the JSON writer for the newline after the closing brace.
    std::ostream& out;
    JsonWriter json;
};

int RunPages(const PagesOptions& options) {
    if (options.grep) {
        // The query is parsed here only to see whether it holds a word, so that a blank one is
        // refused as bad usage before anything is played.
        if (ParseSearchQuery(*options.grep).words.empty()) {
            return Fail(exitUsage, "--grep: the text to look for is empty");
        }
        return RunPageGrep(options.play, *options.grep, options.format, options.output);
    }
    Session session;
    if (const int code = PlaySession(options.play, false, session); code != exitSuccess) {
        return code;
    }
    // A copy, not a reference: the list stays as it is while the host is stopped and the output
    // written.
    const auto arrivals = session.host->Events().Arrivals();
    session.host->Stop();
    // Checked before the output is opened, so a stream without pages leaves the output file alone.
    if (arrivals.empty()) return Fail(exitBadInput, "no page was received");
    OutputFile output;
    std::string error;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    if (options.format == "json") {
        PagesJson writer(output.Stream());
        WalkPages(arrivals, session, writer);
    } else {
        PagesText writer(output.Stream());
        WalkPages(arrivals, session, writer);
    }
    return output.Close();
}

}  // namespace

Command AddPagesCommand(CLI::App& tool) {
    // The parser fills these fields after this function has returned, so they cannot be locals.
    // The returned function holds a share of them and keeps them alive until the command runs.
    auto options = std::make_shared<PagesOptions>();
    CLI::App* command = AddSubcommand(tool, "pages", summary, footer);
    AddInputOptions(*command, options->play.input);
    AddChannelOptions(*command, options->play);
    AddFormatOption(*command, options->format, {"text", "json"});
    AddOutputOption(*command, options->output);
    command->add_option("--grep", options->grep, "list the rows of the pages that hold TEXT")
        ->type_name("TEXT");
    return {command, [options] { return RunPages(*options); }};
}

}  // namespace ttx::tool
