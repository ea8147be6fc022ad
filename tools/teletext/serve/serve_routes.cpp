// Answering the viewer's requests. A page's JSON holds the module's 1200
// cells as numbers, the 25 displayed rows as text (mosaics as sextants) and
// the grid drawn by the HTML export's code, so the viewer and the export
// show a page alike.
#include "tools/teletext/serve/serve_routes.h"

#include <optional>
#include <sstream>
#include <string_view>

#include "tools/teletext/pages/html_page.h"
#include "tools/teletext/pages/page_layout.h"
#include "tools/teletext/pages/terminal_page.h"
#include "tools/teletext/serve/viewer_documents.h"
#include "tools/teletext/subtitles/screen_text.h"
#include "tools/teletext/subtitles/subtitle_cues.h"
#include "tools/teletext/text/json_text.h"
#include "tools/teletext/text/ranges.h"
#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t cueMaxDurationMs = 10000;
// An idle event stream sends a comment this often, so that a client that
// has gone is noticed and its slot freed.
constexpr std::uint32_t keepAliveMs = 5000;

HttpReply Reply(HttpResponse response) { return {std::move(response), {}}; }

HttpReply Document(std::string_view html) {
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = html;
    return Reply(std::move(response));
}

HttpReply Json(std::string body) {
    HttpResponse response;
    response.contentType = "application/json";
    response.body = std::move(body);
    return Reply(std::move(response));
}

// Only digits, at most `digits` of them.
std::optional<int> Decimal(std::string_view text, std::size_t digits) {
    if (text.empty() || text.size() > digits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Seconds(std::uint64_t ms) {
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) +
           std::to_string(ms % 100 / 10) + std::to_string(ms % 10);
}

std::string RowText(const PageLayout& layout, std::size_t row) {
    std::string text;
    for (const DisplayCell& cell : layout.rows[row]) {
        if (cell.mosaic) {
            AppendUtf8(text, cell.sixths == 0 ? U' ' : SextantGlyph(cell.sixths));
        } else {
            AppendUtf8(text, cell.height == Height::lowerHalf ? U' ' : cell.character);
        }
    }
    return text;
}

std::string PagesJson(ServedChannel& channel) {
    std::string out = "[";
    const std::vector<ServedPage> summaries = channel.Summaries();
    for (std::size_t i = 0; i < summaries.size();) {
        const std::int32_t page = summaries[i].page;
        std::uint64_t count = 0;
        std::uint64_t last = 0;
        std::string subpages;
        for (; i < summaries.size() && summaries[i].page == page; ++i) {
            const ServedPage& entry = summaries[i];
            count += entry.count;
            last = std::max(last, entry.lastArrivalMs);
            subpages += std::string(subpages.empty() ? "" : ",") +
                        "{\"subpage\":" + std::to_string(entry.subpage) +
                        ",\"count\":" + std::to_string(entry.count) +
                        ",\"last\":" + Seconds(entry.lastArrivalMs) + "}";
        }
        out += std::string(out.size() == 1 ? "\n" : ",\n") + "{\"page\":" + std::to_string(page) +
               ",\"count\":" + std::to_string(count) + ",\"last\":" + Seconds(last) +
               ",\"subpages\":[" + subpages + "]}";
    }
    return out + "\n]\n";
}

std::string PageJson(const ServedPage& page, const CharTable& table) {
    const PageLayout layout = LayOutPage(page.cells, table, page.page);
    std::string out = "{\"page\":" + std::to_string(page.page) +
                      ",\"subpage\":" + std::to_string(page.subpage) +
                      ",\"count\":" + std::to_string(page.count) +
                      ",\"last\":" + Seconds(page.lastArrivalMs) + ",\n\"cells\":[";
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
        if (i != 0) out += i % 40 == 0 ? ",\n" : ",";
        out += std::to_string(page.cells[i]);
    }
    out += "],\n\"rows\":[";
    for (std::size_t row = 0; row < layout.rows.size(); ++row) {
        out += (row == 0 ? "\n" : ",\n") + JsonString(RowText(layout, row));
    }
    return out + "],\n\"html\":" + JsonString(PageGridHtml(layout)) + "}\n";
}

HttpReply PageRoute(std::string_view rest, ServeContext& context) {
    const auto slash = rest.find('/');
    const auto page = Decimal(rest.substr(0, slash), 3);
    if (!page || !pageRange.Holds(*page)) {
        return Reply(ErrorResponse(400, "a page is a number from " + RangeText(pageRange)));
    }
    int subpage = -1;
    if (slash != std::string_view::npos) {
        const auto value = Decimal(rest.substr(slash + 1), 2);
        if (!value) return Reply(ErrorResponse(400, "a subpage is a number from 0 to 99"));
        subpage = *value;
    }
    const auto found = context.channel.Page(*page, subpage);
    if (!found) {
        std::string name = std::to_string(*page);
        if (subpage >= 0) name += "/" + std::to_string(subpage);
        return Reply(ErrorResponse(404, "page " + name + " has not been received"));
    }
    return Json(PageJson(*found, context.pageTable));
}

std::string SubtitlesJson(ServeContext& context) {
    std::ostringstream out;
    WriteCues(out, context.channel.Cues(cueMaxDurationMs, context.english), CueFormat::json,
              context.subtitles);
    return out.str();
}

std::string ChangesEvent(const ChannelChanges& changes, const ServeContext& context) {
    const CharTable& table = context.pageTable;
    std::string data = "{\"version\":" + std::to_string(changes.version) + ",\"changed\":[";
    for (std::size_t i = 0; i < changes.changed.size(); ++i) {
        const ServedPage& page = changes.changed[i];
        data += std::string(i == 0 ? "" : ",") + "[" + std::to_string(page.page) + "," +
                std::to_string(page.subpage) + "," + std::to_string(page.count) + "]";
    }
    data += "]";
    if (changes.header) {
        const PageLayout layout = LayOutPage(changes.header->cells, table, changes.header->page);
        data += ",\"header\":{\"page\":" + std::to_string(changes.header->page) +
                ",\"subpage\":" + std::to_string(changes.header->subpage) +
                ",\"html\":" + JsonString(RowCellsHtml(layout, 0, 8)) + "}";
    }
    data += ",\"subtitles\":" + std::to_string(changes.subtitleCount) + ",\"subtitle\":[";
    if (changes.lastSubtitle) {
        const auto lines = ScreenLines(*changes.lastSubtitle, context.english);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            data += (i == 0 ? "" : ",") + JsonString(lines[i]);
        }
    }
    // One data line: the JSON holds no line break outside its strings,
    // whose breaks JsonString escapes.
    return "event: changes\ndata: " + data + "]}\n\n";
}

HttpReply EventStream(ServeContext& context) {
    HttpReply reply;
    reply.stream = [&context](EventSink& sink) {
        std::uint64_t seen = 0;
        for (;;) {
            const ChannelChanges changes = context.channel.WaitForChanges(seen, keepAliveMs);
            if (changes.closed) return;
            if (changes.version == seen) {
                if (!sink.Send(": idle\n\n")) return;
                continue;
            }
            seen = changes.version;
            if (!sink.Send(ChangesEvent(changes, context))) return;
        }
    };
    return reply;
}

}  // namespace

HttpReply Route(const HttpRequest& request, ServeContext& context) {
    if (request.method != "GET") {
        HttpResponse refused = ErrorResponse(405, "only GET is served");
        refused.fields.emplace_back("Allow", "GET");
        return Reply(std::move(refused));
    }
    const std::string_view path = request.path;
    if (path == "/") return Document(viewerDocument);
    if (path == "/subtitles") return Document(subtitlesDocument);
    if (path == "/pages") return Document(pagesDocument);
    if (path == "/viewer.css") {
        HttpResponse response;
        response.contentType = "text/css";
        response.body = std::string(pageGridStyle) + viewerStyle;
        return Reply(std::move(response));
    }
    if (path == "/api/pages") return Json(PagesJson(context.channel));
    if (path == "/api/subtitles") return Json(SubtitlesJson(context));
    if (path == "/api/events") return EventStream(context);
    if (path == "/api/info") {
        return Json("{\"subtitlePage\":" + std::to_string(context.subtitles.page) + "}\n");
    }
    constexpr std::string_view pagePrefix = "/api/page/";
    if (path.substr(0, pagePrefix.size()) == pagePrefix) {
        return PageRoute(path.substr(pagePrefix.size()), context);
    }
    return Reply(ErrorResponse(404, "no such path"));
}

}  // namespace ttx::tool
