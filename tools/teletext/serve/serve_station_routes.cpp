// Answering the station's paths. A search lays out each page as the screen
// last showed it and reads its rows as `pages --grep` does (SearchPage), so
// the box in the viewer and the command line find the same lines.
#include "tools/teletext/serve/serve_station_routes.h"

#include <sstream>
#include <string_view>

#include "tools/teletext/pages/page_search.h"
#include "tools/teletext/serve/viewer_documents.h"
#include "tools/teletext/text/json_writer.h"
#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {
namespace {

constexpr std::string_view waitingText = "waiting for the stream";
// An event stream ended by a switch is asked again this soon.
constexpr std::string_view reconnectField = "retry: 500\n\n";

HttpReply Reply(HttpResponse response) { return {std::move(response), {}}; }

HttpReply Json(std::string body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = std::move(body);
    return Reply(std::move(response));
}

void NumberOrNull(JsonWriter& json, std::string_view key, std::int64_t value) {
    json.Key(key);
    if (value > 0) {
        json.Number(value);
    } else {
        json.Null();
    }
}

void WriteService(JsonWriter& json, const ServiceInfo& service, bool plays) {
    json.BeginObject(JsonLayout::compact);
    json.Key("pid").Number(service.pid);
    json.Key("pidText").String(PidText(service.pid));
    NumberOrNull(json, "program", service.program.value_or(0));
    json.Key("language");
    if (service.language.empty()) {
        json.Null();
    } else {
        json.String(service.language);
    }
    NumberOrNull(json, "initialPage", service.initialPage);
    NumberOrNull(json, "subtitlePage", service.subtitlePage);
    json.Key("pages").Number(service.pages);
    json.Key("playing").Bool(plays);
    json.End();
}

std::string ServicesJson(const StationState& state) {
    std::ostringstream out;
    JsonWriter json(out, 0);
    json.BeginObject(JsonLayout::compact);
    json.Key("waiting").Bool(state.waiting);
    NumberOrNull(json, "playing", state.playing.value_or(0));
    json.Key("services").BeginArray(JsonLayout::compact);
    for (const ServiceInfo& service : state.services) {
        json.BreakLine();
        WriteService(json, service, state.playing == service.pid);
    }
    json.End();
    json.End();
    out << '\n';
    return out.str();
}

// What plays: the state, the service, and its subtitle page as the
// subtitles' document reads it.
std::string InfoJson(const StationState& state, const PlayedService* played) {
    std::ostringstream out;
    JsonWriter json(out, 0);
    json.BeginObject(JsonLayout::compact);
    json.Key("state").String(state.waiting ? waitingText : "playing");
    json.Key("service");
    if (played != nullptr && state.playing) {
        WriteService(json, played->info, true);
    } else {
        json.Null();
    }
    json.Key("subtitlePage").Number(played != nullptr ? played->channel.SubtitlePage() : 0);
    json.End();
    out << '\n';
    return out.str();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query value as a form sends it: '+' for a space, %XX for a byte.
std::string FormDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Every page and subpage that holds every word, in page order, with the
// rows that hold one; the channel's version, so that a viewer can tell an
// answer out of date.
std::string SearchJson(PlayedService& played, const SearchQuery& query) {
    std::ostringstream out;
    JsonWriter json(out, 0);
    json.BeginObject(JsonLayout::compact);
    const std::vector<ServedPage> pages = played.channel.Pages();
    std::uint64_t version = 0;
    for (const ServedPage& page : pages) version = std::max(version, page.version);
    json.Key("version").Number(version);
    json.Key("pages").BeginArray(JsonLayout::compact);
    for (const ServedPage& page : pages) {
        const PageLayout layout =
            played.drawing->Draw(page.cells, page.page, page.shown ? &*page.shown : nullptr);
        const std::vector<SearchHit> hits = SearchPage(layout, query);
        if (hits.empty()) continue;
        json.BreakLine();
        json.BeginObject(JsonLayout::compact);
        json.Key("page").Number(page.page);
        json.Key("subpage").Number(page.subpage);
        json.Key("rows").BeginArray(JsonLayout::compact);
        for (const SearchHit& hit : hits) {
            json.BeginObject(JsonLayout::compact);
            json.Key("row").Number(hit.row);
            json.Key("text").String(hit.text);
            json.End();
        }
        json.End();
        json.End();
    }
    json.BreakLine();
    json.End();
    json.End();
    out << '\n';
    return out.str();
}

HttpReply SearchRoute(const HttpRequest& request, PlayedService* played) {
    const SearchQuery query =
        ParseSearchQuery(FormDecoded(QueryValue(request.query, "q").value_or("")));
    if (query.words.empty()) return Reply(ErrorResponse(400, "search for a word: ?q=WORDS"));
    if (played == nullptr || !played->drawing) return Json("{\"version\":0,\"pages\":[]}\n");
    return Json(SearchJson(*played, query));
}

// A page elsewhere may post to the server from the user's browser; its
// Origin tells it from the viewer's own, which has the server's Host.
bool SameOrigin(const HttpRequest& request) {
    const auto origin = request.Field("origin");
    if (!origin) return true;
    const auto host = request.Field("host");
    return host && *origin == "http://" + *host;
}

HttpReply SwitchRoute(const HttpRequest& request, std::string_view pidText, ServeStation& station) {
    if (!SameOrigin(request)) return Reply(ErrorResponse(403, "another site may not switch"));
    std::uint32_t pid = 0;
    bool valid = !pidText.empty() && pidText.size() <= 4;
    for (const char c : pidText) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : -1;
        valid = valid && digit >= 0;
        pid = pid * 10 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (!valid || pid > 0x1FFE) {
        return Reply(ErrorResponse(400, "a PID is a decimal number from 0 to 8190"));
    }
    std::string why;
    if (const int status = station.Switch(static_cast<std::uint16_t>(pid), why); status != 0) {
        return Reply(ErrorResponse(status, why));
    }
    const std::shared_ptr<PlayedService> played = station.Playing();
    return Json(InfoJson(station.State(), played.get()));
}

// The rest on the service playing, which the answer keeps alive: an event
// stream outlives the request, and a switch the service.
HttpReply ServiceRoute(const HttpRequest& request, const std::shared_ptr<PlayedService>& played) {
    if (!played || !played->context) return Reply(ErrorResponse(503, "the server is stopping"));
    HttpReply reply = Route(request, *played->context);
    if (reply.stream) {
        reply.stream = [played, inner = std::move(reply.stream)](EventSink& sink) {
            if (sink.Send(reconnectField)) inner(sink);
        };
    }
    return reply;
}

}  // namespace

HttpReply StationRoute(const HttpRequest& request, ServeStation& station) {
    const std::string_view path = request.path;
    constexpr std::string_view switchPrefix = "/api/service/";
    if (request.method == "POST" && path.substr(0, switchPrefix.size()) == switchPrefix) {
        return SwitchRoute(request, path.substr(switchPrefix.size()), station);
    }
    if (request.method != "GET") return ServiceRoute(request, station.Playing());
    if (path == "/services.js") {
        HttpResponse response;
        response.contentType = "text/javascript; charset=utf-8";
        response.body = servicesScript;
        return Reply(std::move(response));
    }
    if (path == "/api/services") return Json(ServicesJson(station.State()));
    const std::shared_ptr<PlayedService> played = station.Playing();
    if (path == "/api/info") return Json(InfoJson(station.State(), played.get()));
    if (path == "/api/search") return SearchRoute(request, played.get());
    if (station.State().waiting && path.substr(0, 10) == "/api/page/") {
        return Reply(ErrorResponse(404, std::string(waitingText)));
    }
    return ServiceRoute(request, played);
}

}  // namespace ttx::tool
