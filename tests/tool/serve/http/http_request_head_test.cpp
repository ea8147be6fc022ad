// The server's reading of a request head through its socket seams, with no
// real waiting: a head that does not come whole before the client goes quiet
// is answered 408, a client that sent nothing or went away is closed without
// an answer, and a head that comes whole, in however many pieces, reaches the
// handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/teletext/serve/http/http_server.h"

namespace ttx::tool {
namespace {

// One receive of the client's side: bytes, the client's close, or no byte
// within the time the server gave (what a socket's wait reports at the end
// of the time, here at once).
struct Step {
    enum class Kind { bytes, close, silence } kind = Kind::silence;
    std::string bytes;
    std::chrono::milliseconds pause{0};  // the client's time before its bytes
};
Step Bytes(std::string bytes) { return {Step::Kind::bytes, std::move(bytes)}; }
Step Later(std::chrono::milliseconds pause, std::string bytes) {
    return {Step::Kind::bytes, std::move(bytes), pause};
}
Step Close() { return {Step::Kind::close, {}}; }
Step Silence() { return {Step::Kind::silence, {}}; }

// What the server did with one connection, kept by the test after the
// server has let the connection go.
struct Exchange {
    std::mutex mutex;
    std::condition_variable changed;
    std::string sent;                     // under mutex
    std::vector<std::uint32_t> timeouts;  // of each receive, under mutex
    bool shut = false;                    // under mutex

    // Test's thread: returns once the server has ended the connection.
    void WaitUntilShut() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return shut; });
    }
};

class ScriptedConnection : public SocketConnection {
  public:
    ScriptedConnection(std::deque<Step> clientSteps, std::shared_ptr<Exchange> record)
        : steps(std::move(clientSteps)), exchange(std::move(record)) {}

    std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t timeoutMs) override {
        {
            std::lock_guard lock(exchange->mutex);
            exchange->timeouts.push_back(timeoutMs);
        }
        // Past the script the client stays quiet.
        if (steps.empty() || steps.front().kind == Step::Kind::silence) {
            if (!steps.empty()) steps.pop_front();
            return -1;
        }
        if (steps.front().kind == Step::Kind::close) return 0;
        // A slow client: the time passes on the server's clock too.
        std::this_thread::sleep_for(std::exchange(steps.front().pause, {}));
        std::string& bytes = steps.front().bytes;
        const std::size_t count = std::min(size, bytes.size());
        std::memcpy(data, bytes.data(), count);
        bytes.erase(0, count);
        if (bytes.empty()) steps.pop_front();
        return static_cast<std::ptrdiff_t>(count);
    }

    bool Send(std::string_view bytes) override {
        std::lock_guard lock(exchange->mutex);
        exchange->sent += bytes;
        return true;
    }

    void Shutdown() override {
        std::lock_guard lock(exchange->mutex);
        exchange->shut = true;
        exchange->changed.notify_all();
    }

  private:
    std::deque<Step> steps;  // the connection's thread only
    std::shared_ptr<Exchange> exchange;
};

// Hands out its connections, then waits for Close as a listener with no
// client coming does.
class QueuedListener : public SocketListener {
  public:
    explicit QueuedListener(std::unique_ptr<SocketConnection> connection) {
        pending.push_back(std::move(connection));
    }

    std::unique_ptr<SocketConnection> Accept(std::uint32_t) override {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return closed || !pending.empty(); });
        if (closed) return nullptr;
        std::unique_ptr<SocketConnection> next = std::move(pending.front());
        pending.pop_front();
        return next;
    }

    void Close() override {
        std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    }

    std::uint16_t Port() const override { return 0; }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<SocketConnection>> pending;  // under mutex
    bool closed = false;                                    // under mutex
};

// Times apart from the defaults and from each other, so that a receive given
// the wrong one shows.
HttpLimits Limits() {
    HttpLimits limits;
    limits.requestMs = 5000;
    limits.sendMs = 7000;
    return limits;
}

// Serves one connection that plays the client's steps, and returns what the
// server did with it once it has ended it; handled counts the handler's calls.
std::shared_ptr<Exchange> ServeOne(const std::deque<Step>& steps, int& handled) {
    auto exchange = std::make_shared<Exchange>();
    std::atomic<int> calls{0};
    HttpServer server(
        std::make_unique<QueuedListener>(std::make_unique<ScriptedConnection>(steps, exchange)),
        [&](const HttpRequest&) {
            ++calls;
            HttpReply reply;
            reply.response.body = "fine";
            return reply;
        },
        Limits());
    server.Start();
    exchange->WaitUntilShut();
    server.Stop();
    handled = calls.load();
    return exchange;
}

TEST(HttpRequestHeadTest, AnswersAHeadThatDoesNotComeWholeInTime) {
    const std::string whole = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string endless = "GET /" + std::string(maxRequestHeadBytes, 'a');
    struct Case {
        const char* name;
        std::deque<Step> steps;
        std::string statusLine;  // empty: closed with no answer
    };
    const Case cases[] = {
        {"cut short, then quiet",
         {Bytes("GET / HTTP/1.1\r\nHost: a\r\n"), Silence()},
         "HTTP/1.1 408 Request Timeout"},
        {"a byte at a time, then quiet",
         {Bytes("G"), Bytes("E"), Bytes("T"), Silence()},
         "HTTP/1.1 408 Request Timeout"},
        {"the blank line's last byte missing",
         {Bytes(whole.substr(0, whole.size() - 1))},
         "HTTP/1.1 408 Request Timeout"},
        // Nothing to answer: a client that sent nothing, or has gone.
        {"quiet from the start", {Silence()}, ""},
        {"cut short, then closed", {Bytes("GET / HTTP/1.1\r\n"), Close()}, ""},
        // Whole in time, however it comes.
        {"whole", {Bytes(whole)}, "HTTP/1.1 200 OK"},
        {"whole in pieces", {Bytes(whole.substr(0, 7)), Bytes(whole.substr(7))}, "HTTP/1.1 200 OK"},
        // Too long is refused before the time is up.
        {"never ending", {Bytes(endless)}, "HTTP/1.1 431 Request Header Fields Too Large"},
        // A bare LF line end is refused at once, not waited on for a CRLF.
        {"bare LF head", {Bytes("GET / HTTP/1.1\nHost: a\n\n")}, "HTTP/1.1 400 Bad Request"},
        {"bare LF, then quiet", {Bytes("GET / HTTP/1.1\n"), Silence()}, "HTTP/1.1 400 Bad Request"},
        {"bare LF after CRLFs",
         {Bytes("GET / HTTP/1.1\r\n"), Bytes("Host: a\n")},
         "HTTP/1.1 400 Bad Request"},
        // Whole, but for another name (DNS rebinding) or with none.
        {"another host",
         {Bytes("GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n")},
         "HTTP/1.1 421 Misdirected Request"},
        {"no host", {Bytes("GET / HTTP/1.1\r\n\r\n")}, "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int handled = 0;
        const std::shared_ptr<Exchange> exchange = ServeOne(c.steps, handled);
        const std::string& sent = exchange->sent;
        EXPECT_EQ(sent.substr(0, sent.find("\r\n")), c.statusLine);
        EXPECT_EQ(handled, c.statusLine == "HTTP/1.1 200 OK" ? 1 : 0);
        // Each receive waits at most what is left of the head's time: never
        // more than that time, nor more than the receive before it.
        ASSERT_FALSE(exchange->timeouts.empty());
        EXPECT_LE(exchange->timeouts.front(), Limits().requestMs);
        EXPECT_TRUE(std::is_sorted(exchange->timeouts.rbegin(), exchange->timeouts.rend()));
        EXPECT_GT(exchange->timeouts.back(), 0u);
    }
}

// The head's time is one span counted from the accept: a client that sends
// a piece, waits and sends again gets only what is left, not a fresh span
// with each piece (which would let a byte every few seconds hold a thread).
TEST(HttpRequestHeadTest, CountsTheHeadsTimeOnceNotForEachPiece) {
    using std::chrono::milliseconds;
    const milliseconds pause(60);
    int handled = 0;
    const std::shared_ptr<Exchange> exchange = ServeOne(
        {Bytes("GET / HTTP/1.1\r\n"), Later(pause, "Host: localhost\r\n"), Later(pause, "\r\n")},
        handled);
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(exchange->timeouts.size(), 3u);
    EXPECT_LE(exchange->timeouts[0], Limits().requestMs);
    // Each receive is asked for before its pause: the pauses before it count.
    EXPECT_LE(exchange->timeouts[2], Limits().requestMs - pause.count());
}

}  // namespace
}  // namespace ttx::tool
