// The reception's reading of request heads over 127.0.0.1: a head that does
// not come whole within its time is answered 408, however its bytes trickle
// in; a client that sent nothing or went away is closed without an answer;
// a head that comes whole, in however many pieces, reaches the handler.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/tool/serve/http/http_test_client.h"
#include "tools/teletext/serve/http/http_server.h"

namespace ttx::tool {
namespace {

HttpLimits ShortHeadTime() {
    HttpLimits limits;
    limits.headMs = 300;
    return limits;
}

// What the client does: its pieces in order, then it stays quiet, or
// closes its side when `close` is set.
struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool close;
    std::string statusLine;  // empty: closed with no answer
};

TEST(HttpRequestHeadTest, AnswersEachHeadAsItCame) {
    const std::string whole = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string endless = "GET /" + std::string(maxRequestHeadBytes, 'a');
    const Case cases[] = {
        {"cut short, then quiet",
         {"GET / HTTP/1.1\r\nHost: a\r\n"},
         false,
         "HTTP/1.1 408 Request Timeout"},
        {"a byte at a time, then quiet", {"G", "E", "T"}, false, "HTTP/1.1 408 Request Timeout"},
        {"the blank line's last byte missing",
         {whole.substr(0, whole.size() - 1)},
         false,
         "HTTP/1.1 408 Request Timeout"},
        // Nothing to answer: a client that sent nothing, or has gone.
        {"quiet from the start", {}, false, ""},
        {"cut short, then closed", {"GET / HTTP/1.1\r\n"}, true, ""},
        // Whole in time, however it comes.
        {"whole", {whole}, false, "HTTP/1.1 200 OK"},
        {"whole in pieces", {whole.substr(0, 7), whole.substr(7)}, false, "HTTP/1.1 200 OK"},
        // Too long is refused before the time is up.
        {"never ending", {endless}, false, "HTTP/1.1 431 Request Header Fields Too Large"},
        // A bare LF line end is refused at once, not waited on for a CRLF.
        {"bare LF head", {"GET / HTTP/1.1\nHost: a\n\n"}, false, "HTTP/1.1 400 Bad Request"},
        {"bare LF, then quiet", {"GET / HTTP/1.1\n"}, false, "HTTP/1.1 400 Bad Request"},
        {"bare LF after CRLFs",
         {"GET / HTTP/1.1\r\n", "Host: a\n"},
         false,
         "HTTP/1.1 400 Bad Request"},
        // Whole, but for another name (DNS rebinding) or with none.
        {"another host",
         {"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n"},
         false,
         "HTTP/1.1 421 Misdirected Request"},
        {"no host", {"GET / HTTP/1.1\r\n\r\n"}, false, "HTTP/1.1 400 Bad Request"},
    };
    std::atomic<int> handled{0};
    test::TestServer served(ShortHeadTime(), [&](const HttpRequest&) {
        ++handled;
        return test::Answer("fine");
    });
    int answered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::TestClient client(served.Port());
            for (const std::string& piece : c.pieces) ASSERT_TRUE(client.Send(piece));
            // A client that closes sees nothing more; the server's handler
            // count shows it was not served.
            if (c.close) continue;
            EXPECT_EQ(client.Status(), c.statusLine);
            // Only a request served whole keeps its connection.
            if (c.statusLine != "HTTP/1.1 200 OK") {
                EXPECT_TRUE(client.ClosedByServer());
            }
        }
        if (c.statusLine == "HTTP/1.1 200 OK") ++answered;
    }
    EXPECT_EQ(handled.load(), answered);
}

// The head's time is one span from the accept: a client that sends a piece
// now and then gets only what is left, not a fresh span with each piece
// (which would let a byte every few seconds hold a connection for good).
TEST(HttpRequestHeadTest, CountsTheHeadsTimeOnceNotForEachPiece) {
    test::TestServer served(ShortHeadTime(),
                            [](const HttpRequest&) { return test::Answer("fine"); });
    test::TestClient client(served.Port());
    const std::string head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nA: b\r\nC: d\r\nE: f\r\n\r\n";
    // Each pause is well within the head's time, all of them well beyond it:
    // the client is slow by design, so its pauses are its behaviour.
    const auto pause = std::chrono::milliseconds(ShortHeadTime().headMs / 4);
    bool cut = false;
    for (std::size_t at = 0; at < head.size() && !cut; at += 4) {
        cut = !client.Send(head.substr(at, 4));
        std::this_thread::sleep_for(pause);
    }
    EXPECT_EQ(client.Status(), "HTTP/1.1 408 Request Timeout");
}

}  // namespace
}  // namespace ttx::tool
