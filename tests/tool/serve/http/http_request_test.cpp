// Request heads as the serve command's server reads them: what parses, what
// is refused with which status, and the bounds on size and fields.
#include "tools/teletext/serve/http/http_request.h"

#include <gtest/gtest.h>

#include <string>

namespace ttx::tool {
namespace {

// RequestHeadLength gives 0 while no blank line has come, so a caller can read 0 as "wait for
// more". A head ended by bare line feeds also gives 0, and HasBareLineFeed is what tells it from
// an unfinished one.
TEST(HttpRequestTest, FindsTheEndOfTheHeadOnlyAtTheBlankLine) {
    EXPECT_EQ(RequestHeadLength("GET / HTTP/1.1\r\nHost: a\r\n"), 0u);
    // The length takes in the blank line but not the body: 14 bytes of request line and 4 of CRLF
    // CRLF make 18.
    EXPECT_EQ(RequestHeadLength("GET / HTTP/1.1\r\n\r\nbody"), 18u);
    EXPECT_EQ(RequestHeadLength("GET / HTTP/1.1\n\n"), 0u);
    EXPECT_TRUE(HasBareLineFeed("GET / HTTP/1.1\n"));
    EXPECT_TRUE(HasBareLineFeed("\n"));
    EXPECT_TRUE(HasBareLineFeed("GET / HTTP/1.1\r\nA: b\n"));
    // A CR at the very end is not a fault, as its LF may still be on the way.
    EXPECT_FALSE(HasBareLineFeed("GET / HTTP/1.1\r\nA: b\r"));
    EXPECT_FALSE(HasBareLineFeed("GET / HTTP/1.1\r\n\r\n"));
}

TEST(HttpRequestTest, ParsesTheRequestLineAndFields) {
    HttpRequest request;
    // An assertion, since the checks below read what this call fills in. The head covers a target
    // split at its '?', a value with a tab and spaces around it, and a field with no value.
    ASSERT_EQ(ParseRequestHead("GET /api/page/101?x=1&y HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "X-Thing:\t spaced value \r\nEmpty:\r\n\r\n",
                               request),
              0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/page/101");
    EXPECT_EQ(request.query, "x=1&y");
    EXPECT_EQ(request.Field("host"), "127.0.0.1");
    EXPECT_EQ(request.Field("x-thing"), "spaced value");
    EXPECT_EQ(request.Field("empty"), "");
    // An absent field is nullopt and an empty one is "", so callers can tell them apart;
    // QueryValue below does the same for "y", which has no '='.
    EXPECT_EQ(request.Field("missing"), std::nullopt);
    EXPECT_EQ(QueryValue(request.query, "x"), "1");
    EXPECT_EQ(QueryValue(request.query, "y"), "");
    EXPECT_EQ(QueryValue(request.query, "z"), std::nullopt);
}

TEST(HttpRequestTest, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        const char* what;
        std::string head;
        int status;
    };
    // Status 0 means accepted. A well-formed version of another major number gets 505, a misspelt
    // one 400; bytes above 0x7E are refused in the target but pass in a field's value.
    const Case cases[] = {
        {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", 0},
        {"no version", "GET /\r\n\r\n", 400},
        {"two spaces", "GET  / HTTP/1.1\r\n\r\n", 400},
        {"lower-case version", "GET / http/1.1\r\n\r\n", 400},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", 505},
        {"absolute form", "GET http://a/ HTTP/1.1\r\n\r\n", 400},
        {"asterisk form", "OPTIONS * HTTP/1.1\r\n\r\n", 400},
        {"control byte in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", 400},
        {"byte above 0x7E in the target", "GET /\xC3\xA9 HTTP/1.1\r\n\r\n", 400},
        {"method not a token", "G(T / HTTP/1.1\r\n\r\n", 400},
        {"field without colon", "GET / HTTP/1.1\r\nHost a\r\n\r\n", 400},
        {"space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        {"folded field", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
        {"bare CR", "GET / HTTP/1.1\r\nA: b\rc\r\n\r\n", 400},
        {"bare LF", "GET / HTTP/1.1\r\nA: b\nc\r\n\r\n", 400},
        {"NUL in a value", std::string("GET / HTTP/1.1\r\nA: b\0c\r\n\r\n", 25), 400},
        {"obs-text in a value", "GET / HTTP/1.1\r\nA: \xC3\xA9\r\n\r\n", 0},
        {"no blank line", "GET / HTTP/1.1\r\n", 400},
        {"only the blank line", "\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request;
        EXPECT_EQ(ParseRequestHead(c.head, request), c.status);
    }
}

TEST(HttpRequestTest, BoundsTheFieldsAndTheHead) {
    std::string fields;
    // The same name each time: repeated fields are kept and counted one by one, so one more below
    // gives 431.
    for (std::size_t i = 0; i < maxHeaderFields; ++i) fields += "A: b\r\n";
    HttpRequest request;
    EXPECT_EQ(ParseRequestHead("GET / HTTP/1.1\r\n" + fields + "\r\n", request), 0);
    EXPECT_EQ(request.fields.size(), maxHeaderFields);
    EXPECT_EQ(ParseRequestHead("GET / HTTP/1.1\r\n" + fields + "A: b\r\n\r\n", request), 431);

    const std::string line = "GET / HTTP/1.1\r\nA: ";
    const std::string end = "\r\n\r\n";
    // The 4 is the size of end, so the head is exactly maxRequestHeadBytes long; the further 'x'
    // below takes it one byte over. With a single field, only the size bound can refuse it.
    const std::string fits = line + std::string(maxRequestHeadBytes - line.size() - 4, 'x') + end;
    EXPECT_EQ(ParseRequestHead(fits, request), 0);
    EXPECT_EQ(ParseRequestHead(line + "x" + fits.substr(line.size()), request), 431);
}

TEST(HttpRequestTest, WritesAResponseWhoseLengthIsItsBody) {
    HttpResponse response = ErrorResponse(405, "only GET");
    response.fields.emplace_back("Allow", "GET");
    // The length of 9 is the 8 bytes of "only GET" and the line feed after them. Added fields such
    // as Allow follow the fixed ones, and comparing the whole text holds that order.
    EXPECT_EQ(ResponseBytes(response),
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Content-Length: 9\r\nCache-Control: no-store\r\nConnection: close\r\n"
              "Allow: GET\r\n\r\nonly GET\n");
}

}  // namespace
}  // namespace ttx::tool
