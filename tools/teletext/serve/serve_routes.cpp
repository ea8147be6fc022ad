// Answering the viewer's requests. A page's JSON holds the module's 1200
// cells as numbers, the 25 displayed rows as text (mosaics as sextants), the
// grid drawn by the HTML export's code, so the viewer and the export show a
// page alike, and its fastext keys as the export reads them (ETS 300 706,
// 9.6.1: row 24's labels, X/27/0's links). The page list gives each page the
// title that the export's index gives it.
#include "tools/teletext/serve/serve_routes.h"

#include <array>
#include <optional>
#include <sstream>
#include <string_view>

#include "tools/teletext/pages/html_index.h"
#include "tools/teletext/pages/html_page.h"
#include "tools/teletext/pages/terminal_page.h"
#include "tools/teletext/screen/fastext_links.h"
#include "tools/teletext/screen/fastext_row.h"
#include "tools/teletext/serve/viewer_documents.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/cue_formats.h"
#include "tools/teletext/subtitles/subtitle_cues.h"
#include "tools/teletext/text/json_writer.h"
#include "tools/teletext/text/ranges.h"
#include "tools/teletext/text/time_text.h"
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

// A served page laid out as it was last on screen.
PageLayout ServedLayout(const ServedPage& page, PageDrawing& drawing) {
    return drawing.Draw(page.cells, page.page, page.shown ? &*page.shown : nullptr);
}

// A page's title as the index shows it: the first row of text under the
// header of its lowest subpage, which a carousel keeps while it turns.
std::string PageTitle(ServedChannel& channel, PageDrawing& drawing, const ServedPage& first) {
    const auto page = channel.Page(first.page, first.subpage);
    return page ? PageCaption(ServedLayout(*page, drawing)) : std::string();
}

// The pages received, each with its title and its subpages: one page a line.
std::string PagesJson(ServedChannel& channel, PageDrawing& drawing) {
    std::ostringstream out;
    JsonWriter json(out, 0);
    json.BeginArray(JsonLayout::compact);
    const std::vector<ServedPage> summaries = channel.Summaries();
    for (std::size_t i = 0; i < summaries.size();) {
        const std::size_t first = i;
        std::uint64_t count = 0;
        std::uint64_t last = 0;
        for (; i < summaries.size() && summaries[i].page == summaries[first].page; ++i) {
            count += summaries[i].count;
            last = std::max(last, summaries[i].lastArrivalMs);
        }
        json.BreakLine();
        json.BeginObject(JsonLayout::compact);
        json.Key("page").Number(summaries[first].page);
        json.Key("title").String(PageTitle(channel, drawing, summaries[first]));
        json.Key("count").Number(count);
        json.Key("last").RawNumber(MillisecondsText(last));
        json.Key("subpages").BeginArray(JsonLayout::compact);
        for (std::size_t at = first; at < i; ++at) {
            json.BeginObject(JsonLayout::compact);
            json.Key("subpage").Number(summaries[at].subpage);
            json.Key("count").Number(summaries[at].count);
            json.Key("last").RawNumber(MillisecondsText(summaries[at].lastArrivalMs));
            json.End();
        }
        json.End();
        json.End();
    }
    json.BreakLine();
    json.End();
    out << '\n';
    return out.str();
}

// Where a key goes: the page, and the subpage where the link asks for one;
// nulls for none, or for a hex page, which the module does not keep.
void WriteTarget(JsonWriter& json, const std::optional<PageLink>& target) {
    const std::optional<std::int32_t> page = target ? target->DecimalPage() : std::nullopt;
    json.Key("page");
    if (page) {
        json.Number(*page);
    } else {
        json.Null();
    }
    json.Key("subpage");
    if (page && !target->AnySubpage()) {
        json.Number(target->ModuleSubpage());
    } else {
        json.Null();
    }
}

// The coloured keys as row 24 labels them and X/27/0 (else row 24's
// numbers) links them, and the index key: the sixth link, else page 100,
// where a set-top box's index key goes on a page that names none.
void WriteFastext(JsonWriter& json, const PageCells& cells, std::int32_t pageNumber,
                  const PageLayout& layout) {
    constexpr std::array<const char*, fastextColourKeys> colours = {"red", "green", "yellow",
                                                                    "cyan"};
    const FastextRow row = MakeFastextRow(ReadFastextLinks(cells, pageNumber), layout);
    json.Key("fastext").BeginObject(JsonLayout::compact);
    json.Key("keys").BeginArray(JsonLayout::compact);
    for (std::size_t key = 0; key < fastextColourKeys; ++key) {
        json.BeginObject(JsonLayout::compact);
        json.Key("colour").String(colours[key]);
        json.Key("label").String(row.keys[key].label);
        WriteTarget(json, row.keys[key].target);
        json.End();
    }
    json.End();
    json.Key("index").BeginObject(JsonLayout::compact);
    if (row.index && row.index->DecimalPage()) {
        WriteTarget(json, row.index);
    } else {
        json.Key("page").Number(100);
        json.Key("subpage").Null();
    }
    json.End();
    json.End();
}

// One page: its cells 40 a line, each displayed row a line.
std::string PageJson(const ServedPage& page, PageDrawing& drawing) {
    const PageLayout layout = ServedLayout(page, drawing);
    std::ostringstream out;
    JsonWriter json(out, 0);
    json.BeginObject(JsonLayout::compact);
    json.Key("page").Number(page.page);
    json.Key("subpage").Number(page.subpage);
    json.Key("count").Number(page.count);
    json.Key("last").RawNumber(MillisecondsText(page.lastArrivalMs));
    json.BreakLine();
    json.Key("cells").BeginArray(JsonLayout::compact);
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
        if (i != 0 && i % 40 == 0) json.BreakLine();
        json.Number(page.cells[i]);
    }
    json.End();
    json.BreakLine();
    json.Key("rows").BeginArray(JsonLayout::compact);
    for (std::size_t row = 0; row < layout.rows.size(); ++row) {
        json.BreakLine();
        json.String(RowText(layout, row));
    }
    json.End();
    json.BreakLine();
    json.Key("html").String(PageGridHtml(layout));
    json.BreakLine();
    WriteFastext(json, page.cells, page.page, layout);
    json.End();
    out << '\n';
    return out.str();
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
    return Json(PageJson(*found, context.drawing));
}

std::string SubtitlePageJson(const ServeContext& context) {
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject(JsonLayout::compact);
    json.Key("subtitlePage").Number(context.subtitles.page);
    json.End();
    out << '\n';
    return out.str();
}

std::string SubtitlesJson(ServeContext& context) {
    std::ostringstream out;
    // Timed as `subs` times them by default: from the header of the
    // reception that brought them.
    CueTiming timing;
    timing.maxDurationMs = cueMaxDurationMs;
    WriteCues(out, context.channel.SubtitleCues(timing), CueFormat::json, context.subtitles);
    return out.str();
}

std::string ChangesEvent(const ChannelChanges& changes, const ServeContext& context) {
    std::ostringstream data;
    JsonWriter json(data);
    json.BeginObject(JsonLayout::compact);
    json.Key("version").Number(changes.version);
    json.Key("changed").BeginArray(JsonLayout::compact);
    for (const ServedPage& page : changes.changed) {
        json.BeginArray(JsonLayout::compact);
        json.Number(page.page);
        json.Number(page.subpage);
        json.Number(page.count);
        json.End();
    }
    json.End();
    if (changes.header) {
        const ServedPage& header = *changes.header;
        const PageLayout layout = ServedLayout(header, context.drawing);
        json.Key("header").BeginObject(JsonLayout::compact);
        json.Key("page").Number(header.page);
        json.Key("subpage").Number(header.subpage);
        json.Key("html").String(RowCellsHtml(layout, 0, 8));
        json.End();
    }
    // The subtitle screen: how often it changed, and its lines as a cue's.
    json.Key("subtitles").Number(changes.subtitleChanges);
    json.Key("subtitle").BeginArray(JsonLayout::compact);
    for (const CueLine& line : changes.subtitleLines) WriteJsonCueLine(json, line);
    json.End();
    json.End();
    // One data line: the JSON holds no line break outside its strings,
    // whose breaks the writer escapes.
    return "event: changes\ndata: " + data.str() + "\n\n";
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
    if (path == "/api/pages") return Json(PagesJson(context.channel, context.drawing));
    if (path == "/api/subtitles") return Json(SubtitlesJson(context));
    if (path == "/api/events") return EventStream(context);
    if (path == "/api/info") return Json(SubtitlePageJson(context));
    constexpr std::string_view pagePrefix = "/api/page/";
    if (path.substr(0, pagePrefix.size()) == pagePrefix) {
        return PageRoute(path.substr(pagePrefix.size()), context);
    }
    return Reply(ErrorResponse(404, "no such path"));
}

}  // namespace ttx::tool
