// HTTP/1.1 messages as the tool's server reads and writes them (RFC 9112):
// the head of a request, bounded in size and checked byte by byte, and a
// response with its status line and fields. A connection is kept for the
// next request only after a request without a body: the server reads no
// body, so one that came would be read as the next head.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ttx::tool {

// A request head (request line and header fields) larger than this, or with
// more fields, is refused: no client of the server needs more.
inline constexpr std::size_t maxRequestHeadBytes = 8192;
inline constexpr std::size_t maxHeaderFields = 64;

struct HttpRequest {
    std::string method;
    std::string path;                                         // the target up to '?'
    std::string query;                                        // the target after '?'
    int minorVersion = 1;                                     // HTTP/1.x
    std::vector<std::pair<std::string, std::string>> fields;  // names in lower case

    // The value of the first field of that name (lower case), if any.
    std::optional<std::string> Field(std::string_view name) const;
};

// The length of the head in the bytes received so far, with the blank line
// that ends it; 0 while it is incomplete.
std::size_t RequestHeadLength(std::string_view received);

// True when the bytes received so far hold an LF that no CR comes before.
// The server refuses such a head at once (400) rather than wait for a CRLF
// line end that will not come: it reads CRLF heads only, as it writes them.
bool HasBareLineFeed(std::string_view received);

// Parses a complete head. 0 when it is well formed; else the status to
// answer: 400 (malformed), 431 (too many or too large fields) or 505 (not
// HTTP/1.x).
int ParseRequestHead(std::string_view head, HttpRequest& request);

// Whether the connection may carry another request after this one's
// answer (RFC 9112 9.3): HTTP/1.1 unless its Connection field says close,
// and no body (Content-Length other than 0, or Transfer-Encoding) follows.
bool KeepsAlive(const HttpRequest& request);

// The value of a parameter of a query string (a=1&b=2), as written.
std::optional<std::string> QueryValue(std::string_view query, std::string_view name);

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;  // further fields
};

// A short plain-text answer for a refused request.
HttpResponse ErrorResponse(int status, std::string message);

// The bytes of a response, with Content-Length and Connection: keep-alive
// or close.
std::string ResponseBytes(const HttpResponse& response, bool keepAlive = false);

// The head that starts an event stream (text/event-stream), without a length.
std::string EventStreamHead();

}  // namespace ttx::tool
