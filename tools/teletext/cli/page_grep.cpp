// The pages command's search: every stored page drawn as the screen last
// showed it, and searched.
#include "tools/teletext/cli/page_grep.h"

#include <cstdio>

#include "tools/teletext/output/output_file.h"
#include "tools/teletext/pages/page_search.h"
#include "tools/teletext/text/json_writer.h"

namespace ttx::tool {
namespace {

// Plays a stream through the module, searches the stored cells of each page and subpage that
// arrived, and writes the matching rows as text or JSON. RunPageGrep surveys the input first and
// hands the survey to PlayChannel, whose PES callback fills the receptions that the drawing needs
// later. SearchStored fetches the pages from the host before stopping it, and the output is opened
// only once there are hits.
struct PageHits {
    std::int32_t page = 0;
    std::int32_t subpage = 0;
    std::vector<SearchHit> hits;
};

// Every page and subpage that holds the words, in page order; the module
// is stopped after.
std::vector<PageHits> SearchStored(Session& session, const ShownReceptions& receptions,
                                   PageDrawing& drawing, const SearchQuery& query) {
    std::vector<PageHits> found;
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        // The arrival key is page * 100 + subpage, so 88801 splits into page 888 and subpage 1.
        // Walking the keys in rising order is what gives the page order.
        const auto page = static_cast<std::int32_t>(code / 100);
        const auto subpage = static_cast<std::int32_t>(code % 100);
        std::array<std::uint16_t, 1200> cells{};
        // An arrival does not ensure that cells can be had: a page the host does not give is
        // passed over and the search goes on.
        if (!session.host->GetPage(page, subpage, cells.data())) continue;
        auto hits = SearchPage(drawing.Draw(cells, page, receptions.Find(page, subpage)), query);
        if (!hits.empty()) found.push_back({page, subpage, std::move(hits)});
    }
    session.host->Stop();
    return found;
}

// One line a row: PAGE.SUB, the row, its text.
void WriteText(std::ostream& out, const std::vector<PageHits>& found) {
    for (const PageHits& page : found) {
        const std::string number = std::to_string(page.page) + "." + std::to_string(page.subpage);
        for (const SearchHit& hit : page.hits) {
            char head[32];
            // The number is padded to six places and the row to two, so that the texts line up:
            // page 888.1, row 5 starts with "888.1 ", two blanks and " 5". The text itself is
            // streamed separately, so the size of head does not limit it.
            std::snprintf(head, sizeof head, "%-6s  %2d  ", number.c_str(), hit.row);
            out << head << hit.text << '\n';
        }
    }
}

void WriteJson(std::ostream& out, const std::string& query, const std::vector<PageHits>& found) {
    JsonWriter json(out);
    json.BeginObject(JsonLayout::lines);
    json.Key("query").String(query);
    json.Key("hits").BeginArray(JsonLayout::lines);
    for (const PageHits& page : found) {
        // The list is flat: a page with two matching rows gives two objects, each repeating the
        // page and subpage.
        for (const SearchHit& hit : page.hits) {
            json.BeginObject(JsonLayout::spaced);
            json.Key("page").Number(page.page);
            json.Key("subpage").Number(page.subpage);
            json.Key("row").Number(hit.row);
            json.Key("text").String(hit.text);
            json.End();
        }
    }
    // The first End closes the hits array, the second the outer object.
    json.End();
    json.End();
    out << '\n';
}

}  // namespace

int RunPageGrep(const PlayOptions& play, const std::string& query, const std::string& format,
                const std::string& output) {
    Session session;
    ShownReceptions receptions;
    Survey survey;
    if (const int code = SurveySession(play, survey); code != exitSuccess) return code;
    // The callback feeds the receptions during playback, so they are filled before SearchStored
    // looks pages up in them.
    if (const int code =
            PlayChannel(play, survey, ChannelOptionsOf(play, false), session,
                        [&receptions](std::span<const std::uint8_t> pes) { receptions.Feed(pes); });
        code != exitSuccess) {
        return code;
    }
    // SearchStored, which otherwise stops the host, is not reached on this path, so the host is
    // stopped here.
    if (session.host->Events().Arrivals().empty()) {
        session.host->Stop();
        return Fail(exitBadInput, "no page was received");
    }
    PageDrawing drawing(PageLetters(play, session));
    const std::vector<PageHits> found =
        SearchStored(session, receptions, drawing, ParseSearchQuery(query));
    // Returning before Open means that a search without a hit never touches the output file.
    if (found.empty()) return Fail(exitBadInput, "no page holds '" + query + "'");
    OutputFile file;
    std::string error;
    if (!file.Open(output, error)) return Fail(exitBadInput, error);
    if (format == "json") {
        WriteJson(file.Stream(), query, found);
    } else {
        WriteText(file.Stream(), found);
    }
    return file.Close();
}

}  // namespace ttx::tool
