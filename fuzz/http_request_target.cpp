// The serve command's request handling on any bytes, as a client could send
// them: the head is found and parsed within its bounds, and a request that
// parses is routed against a channel holding a few pages. Whatever comes,
// the answer is one well-formed response with a status the server gives,
// a page is answered only for a number from 100 to 899, and a connection is
// kept only when what follows the head cannot be a body.
#include <string>
#include <string_view>

#include "charsets/char_table.h"
#include "fuzz/fuzz_targets.h"
#include "tools/encoder/page_builder.h"
#include "tools/teletext/serve/http/http_request.h"
#include "tools/teletext/serve/serve_routes.h"

namespace ttx::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("http_request", what); }

class CollectingSink : public tool::EventSink {
  public:
    bool Send(std::string_view event) override {
        events += event;
        return true;
    }
    std::string events;
};

// Pages 100, 102/1 and 102/2 and a subtitle on screen, set up once; the channel is
// closed, so an event stream sends what it holds and ends.
tool::ServedChannel& Channel() {
    static tool::ServedChannel& channel = []() -> tool::ServedChannel& {
        static tool::ServedChannel made(888);
        const std::map<std::uint32_t, tool::PageArrivals> arrivals = {
            {10000, {1, 0, 0}}, {10201, {2, 1, 2}}, {10202, {1, 2, 2}}};
        made.Refresh(
            arrivals,
            [](std::int32_t page, std::int32_t subpage, tool::PageCells& cells) {
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    cells[i] = static_cast<std::uint16_t>(
                        0x20 + (i + static_cast<std::size_t>(page + subpage)) % 0x60);
                }
                return true;
            },
            1234);
        // Subtitle page 888 with "Hi" on row 22, ended by the next header of
        // its magazine, and its cells as the module gives them.
        made.StartSubtitles(tool::ChoiceForPages(CharTableFor(0), true, "eng", false));
        std::vector<encoder::TeletextPacket> packets =
            encoder::PageBuilder(0x888).Row(22, "Hi").Packets();
        packets.push_back(encoder::PageBuilder(0x8FF).Packets().front());
        for (const auto& pes : encoder::PacketsToPes(packets, {.pts = 90000})) {
            made.FeedReceptions(pes);
        }
        tool::PageCells cells;
        cells.fill(' ');
        cells[22 * 40] = 'H';
        cells[22 * 40 + 1] = 'i';
        made.SubtitleArrived(cells);
        made.Close();
        return made;
    }();
    return channel;
}

bool IsServedStatus(int status) {
    for (const int served : {200, 400, 404, 405, 431, 505}) {
        if (status == served) return true;
    }
    return false;
}

void CheckParsed(const tool::HttpRequest& request) {
    if (request.method.empty() || request.path.empty() || request.path[0] != '/') {
        Fail("a parsed request without a method or an origin path");
    }
    if (request.fields.size() > tool::maxHeaderFields) Fail("more fields than the bound");
}

// A connection is kept only for an HTTP/1.1 request (or a later 1.x, read as
// 1.1) that did not ask for a close and carries no body, which the server
// would not read.
void CheckKeepAlive(const tool::HttpRequest& request) {
    if (!tool::KeepsAlive(request)) return;
    if (request.minorVersion < 1) Fail("an HTTP/1.0 connection kept");
    for (const auto& [name, value] : request.fields) {
        if (name == "transfer-encoding" || (name == "content-length" && value != "0")) {
            Fail("a connection kept with a body unread");
        }
    }
}

void CheckReply(const tool::HttpRequest& request, tool::HttpReply& reply) {
    if (reply.stream) {
        if (request.path != "/api/events") Fail("an event stream on another path");
        CollectingSink sink;
        reply.stream(sink);
        return;
    }
    const tool::HttpResponse& response = reply.response;
    if (!IsServedStatus(response.status)) Fail("a status the server does not give");
    const bool keepAlive = tool::KeepsAlive(request);
    const std::string bytes = tool::ResponseBytes(response, keepAlive);
    const std::string_view connection =
        keepAlive ? "\r\nConnection: keep-alive\r\n" : "\r\nConnection: close\r\n";
    if (bytes.find(connection) > bytes.find("\r\n\r\n"))
        Fail("a response with the wrong Connection");
    if (bytes.rfind("HTTP/1.1 " + std::to_string(response.status) + " ", 0) != 0) {
        Fail("a response without its status line");
    }
    if (bytes.find("\r\n\r\n") + 4 + response.body.size() != bytes.size()) {
        Fail("a response whose head and body do not add up");
    }
    constexpr std::string_view pagePrefix = "/api/page/";
    if (response.status == 200 && request.path.rfind(pagePrefix, 0) == 0) {
        const std::string number = request.path.substr(pagePrefix.size(), 3);
        if (number != "100" && number != "102") Fail("a page answered that was not received");
    }
}

}  // namespace

void HttpRequestInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    const std::size_t length = tool::RequestHeadLength(received);
    if (length == 0) return;
    tool::HttpRequest request;
    const int status = tool::ParseRequestHead(received.substr(0, length), request);
    if (status != 0) {
        if (status != 400 && status != 431 && status != 505) Fail("an unknown refusal");
        if (length <= tool::maxRequestHeadBytes && status == 431 &&
            request.fields.size() < tool::maxHeaderFields) {
            Fail("a head within its bounds refused as too large");
        }
        return;
    }
    if (length > tool::maxRequestHeadBytes) Fail("a head above the bound parsed");
    CheckParsed(request);
    CheckKeepAlive(request);
    static tool::PageDrawing drawing(tool::ChoiceForPages(CharTableFor(0), true, "eng", false));
    tool::ServeContext context{Channel(), drawing, {888, 0x0200, "eng"}};
    tool::HttpReply reply = tool::Route(request, context);
    CheckReply(request, reply);
}

}  // namespace ttx::fuzz
