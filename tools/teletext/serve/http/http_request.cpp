// Reading request heads and writing responses. The parser takes the head as
// one bounded string and never reads past its end; anything it does not
// understand is a 400, never a guess.
#include "tools/teletext/serve/http/http_request.h"

namespace ttx::tool {
namespace {

// Turns the raw text of a request head into an HttpRequest, and an HttpResponse into the bytes to
// send. ParseRequestHead cuts the head into lines and gives the first to ParseRequestLine and the
// rest to ParseField; each returns 0 or the status to answer, and the first status other than 0
// ends the parse. ParseField stores names in lower case, and Field and KeepsAlive compare against
// them without folding case again. The functions keep no state between calls, so several serving
// threads may use them at once.
constexpr std::string_view lineEnd = "\r\n";

// RFC 9110 5.6.2: the characters of a token, as in a method or field name.
bool IsTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsTokenChar(c)) return false;
    }
    return true;
}

// A request target in origin form: '/' and visible ASCII, no spaces.
bool IsOriginTarget(std::string_view target) {
    if (target.empty() || target[0] != '/') return false;
    for (const char c : target) {
        // Holds whether char is signed or not: a byte above 0x7F is either negative, so below
        // 0x21, or above 0x7E, and is refused both ways.
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

// Field values: visible ASCII, spaces and tabs, and bytes above 0x7F (obs-text).
bool IsFieldValue(std::string_view value) {
    for (const char c : value) {
        // Compared as unsigned, or obs-text bytes would be negative where char is signed and fail
        // the test for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t') return false;
        if (byte == 0x7F) return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

int ParseRequestLine(std::string_view line, HttpRequest& request) {
    const auto firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos) return 400;
    const auto secondSpace = line.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos) return 400;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string_view version = line.substr(secondSpace + 1);
    if (!IsToken(method) || !IsOriginTarget(target)) return 400;
    // The length is tested first, so the indexes up to 7 are within the view. A third space in the
    // line ends up in version and fails here: "GET /a b HTTP/1.1" leaves "b HTTP/1.1", which is 10
    // characters, not 8.
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
        return 400;
    }
    // A well-formed version of another major number is 505, not 400. HTTP/1.0 passes with
    // minorVersion 0, which KeepsAlive turns into a close.
    if (version[5] != '1') return 505;
    request.minorVersion = version[7] - '0';
    request.method = method;
    const auto question = target.find('?');
    // Without a '?', question is npos and substr takes the whole target. Only the first '?'
    // splits, so "/p?a=1?b" gives the query "a=1?b".
    request.path = target.substr(0, question);
    request.query = question == std::string_view::npos ? "" : target.substr(question + 1);
    return 0;
}

int ParseField(std::string_view line, HttpRequest& request) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return 400;
    // No space before the colon (RFC 9112 5.1), and no folded lines, which
    // start with a space.
    const std::string_view name = line.substr(0, colon);
    if (!IsToken(name)) return 400;
    const std::string_view value = TrimSpaces(line.substr(colon + 1));
    if (!IsFieldValue(value)) return 400;
    // Tested before the field is added, so 64 fields are accepted and the 65th is refused.
    // Repeated names are kept as separate fields and count each time.
    if (request.fields.size() == maxHeaderFields) return 431;
    request.fields.emplace_back(Lower(name), std::string(value));
    return 0;
}

// Whether a Connection field's value lists the option (RFC 9110 7.6.1):
// tokens split by commas, compared without regard to case.
bool ListsOption(std::string_view value, std::string_view option) {
    // For "keep-alive, Close" the first piece does not match; 11 characters are dropped, and "
    // Close" is trimmed and lowered to match "close". The option itself must be given in lower
    // case.
    while (!value.empty()) {
        const auto comma = value.find(',');
        if (Lower(TrimSpaces(value.substr(0, comma))) == option) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

std::string_view StatusReason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 421:
            return "Misdirected Request";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

}  // namespace

std::optional<std::string> HttpRequest::Field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (fieldName == name) return value;
    }
    return std::nullopt;
}

bool HasBareLineFeed(std::string_view received) {
    for (std::size_t at = received.find('\n'); at != std::string_view::npos;
         at = received.find('\n', at + 1)) {
        // The test for at == 0 must come first, since an LF at the start has no byte before it to
        // read.
        if (at == 0 || received[at - 1] != '\r') return true;
    }
    return false;
}

bool KeepsAlive(const HttpRequest& request) {
    if (request.minorVersion < 1) return false;
    // Looks at every field rather than calling Field, which returns only the first: a second
    // Connection or Content-Length field can still end the connection. The length is compared as
    // text, so "00" closes it too.
    for (const auto& [name, value] : request.fields) {
        if (name == "connection" && ListsOption(value, "close")) return false;
        if (name == "transfer-encoding") return false;
        if (name == "content-length" && value != "0") return false;
    }
    return true;
}

std::size_t RequestHeadLength(std::string_view received) {
    const auto end = received.find("\r\n\r\n");
    // The 4 counts the blank line in: for "GET / HTTP/1.1" and its two CRLFs, end is 14 and the
    // length 18. A whole head is never shorter than 4, so 0 is free to mean incomplete.
    return end == std::string_view::npos ? 0 : end + 4;
}

int ParseRequestHead(std::string_view head, HttpRequest& request) {
    // Clears what an earlier parse left. After a status other than 0 the request may be partly
    // filled, so callers use it only on 0.
    request = HttpRequest{};
    if (head.size() > maxRequestHeadBytes) return 431;
    if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return 400;
    head.remove_suffix(2);  // each line, the last too, now ends in CRLF
    bool first = true;
    while (!head.empty()) {
        const auto end = head.find(lineEnd);
        const std::string_view line = head.substr(0, end);
        // end is always found, because what remains ends in CRLF until it is empty. An empty line
        // before the end is not skipped: it reaches a parser and gives 400.
        head.remove_prefix(end + lineEnd.size());
        // A bare CR or LF inside a line is no line end, and not allowed.
        if (line.find_first_of("\r\n") != std::string_view::npos) return 400;
        const int status = first ? ParseRequestLine(line, request) : ParseField(line, request);
        if (status != 0) return status;
        first = false;
    }
    // The Host field is the server's to check (http_host.h).
    return first ? 400 : 0;
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        // A name without '=' gives an empty value, while an absent name gives nullopt. The first
        // match wins: "a=1&a=2" gives "1" for a.
        if (pair.substr(0, equals) == name) {
            return std::string(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

HttpResponse ErrorResponse(int status, std::string message) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(message) + "\n";
    return response;
}

std::string ResponseBytes(const HttpResponse& response, bool keepAlive) {
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " +
                        std::string(StatusReason(response.status)) + "\r\n";
    bytes += "Content-Type: " + response.contentType + "\r\n";
    // The length in bytes, by which a client on a kept-alive connection finds where this response
    // ends and the next begins.
    bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    bytes += keepAlive ? "Cache-Control: no-store\r\nConnection: keep-alive\r\n"
                       : "Cache-Control: no-store\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.fields) bytes += name + ": " + value + "\r\n";
    bytes += "\r\n";
    bytes += response.body;
    return bytes;
}

std::string EventStreamHead() {
    // With no Content-Length, the close of the connection is what marks the stream's end, so this
    // head must say close.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
           "Connection: close\r\n\r\n";
}

}  // namespace ttx::tool
