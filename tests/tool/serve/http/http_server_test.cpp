// The server over 127.0.0.1 against clients that misbehave as a slow or
// hostile one would, each followed by a polite request that must be served
// (within the test client's bound on a wait, never a timed assertion); its
// keeping of connections for further requests; and its stop.
#include "tools/teletext/serve/http/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/start_gate.h"
#include "tests/tool/serve/http/http_test_client.h"

namespace ttx::tool {
namespace {

using Clients = std::vector<std::unique_ptr<test::TestClient>>;

// A client's system buffer for what it never reads: small, so that the
// server's sends fill it soon.
constexpr int smallReceiveBuffer = 4096;

// /events streams padding until the client stops taking it; /big is a
// body larger than the system's buffers; anything else is "page".
HttpReply TestRoute(const HttpRequest& request) {
    if (request.path == "/events") {
        HttpReply reply;
        reply.stream = [](EventSink& sink) {
            const std::string event = ": " + std::string(4000, 'x') + "\n\n";
            while (sink.Send(event)) {
            }
        };
        return reply;
    }
    if (request.path == "/big") return test::Answer(std::string(8 << 20, 'b'));
    return test::Answer("page");
}

// Many clients, each having sent what `start` gives it.
Clients Connect(std::uint16_t port, std::size_t count, const std::string& start,
                int receiveBuffer = 0) {
    Clients clients;
    for (std::size_t i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<test::TestClient>(port, receiveBuffer));
        EXPECT_TRUE(clients.back()->Send(start));
    }
    return clients;
}

// The status line of a polite request for path on a connection of its own.
std::string Polite(std::uint16_t port, const std::string& path) {
    test::TestClient client(port);
    EXPECT_TRUE(client.Get(path));
    return client.Status();
}

struct AbuseCase {
    const char* name;
    std::function<void(HttpLimits&)> limit;
    std::function<Clients(std::uint16_t port)> abuse;
    const char* politePath;
};

TEST(HttpServerTest, ServesAPoliteClientWhateverOthersDo) {
    const AbuseCase cases[] = {
        // More than there are serving threads, each holding a head unfinished
        // far longer than the test takes.
        {"heads left unfinished", [](HttpLimits& limits) { limits.headMs = 60000; },
         [](std::uint16_t port) { return Connect(port, 32, "GET / HTTP/1.1\r\nHost: 127"); },
         "/page"},
        {"kept-alive connections left idle", [](HttpLimits& limits) { limits.idleMs = 60000; },
         [](std::uint16_t port) {
             Clients clients;
             for (int i = 0; i < 32; ++i) {
                 clients.push_back(std::make_unique<test::TestClient>(port));
                 EXPECT_TRUE(clients.back()->Get("/page"));
                 EXPECT_EQ(clients.back()->Status(), "HTTP/1.1 200 OK");
             }
             return clients;
         },
         "/page"},
        // One address past its bound: the oldest waiting make room.
        {"many connections from one address",
         [](HttpLimits& limits) {
             limits.headMs = 60000;
             limits.perLoopbackAddress = 8;
         },
         [](std::uint16_t port) { return Connect(port, 40, ""); }, "/page"},
        {"more connections than the server holds",
         [](HttpLimits& limits) {
             limits.headMs = 60000;
             limits.connections = 16;
         },
         [](std::uint16_t port) { return Connect(port, 40, "G"); }, "/page"},
        {"event streams never read, then a request", [](HttpLimits&) {},
         [](std::uint16_t port) {
             return Connect(port, 2, "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                            smallReceiveBuffer);
         },
         "/page"},
        {"a large answer never read", [](HttpLimits& limits) { limits.sendMs = 500; },
         [](std::uint16_t port) {
             return Connect(port, 3, "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                            smallReceiveBuffer);
         },
         "/page"},
    };
    for (const AbuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpLimits limits;
        limits.workers = 1;
        limits.eventStreams = 2;
        c.limit(limits);
        test::TestServer served(limits, TestRoute);
        const Clients abusers = c.abuse(served.Port());
        EXPECT_EQ(Polite(served.Port(), c.politePath), "HTTP/1.1 200 OK");
    }
}

// Streams whose clients never read hold every stream place until each
// fails to take an event in its time; then a polite stream gets a place.
TEST(HttpServerTest, DropsEventStreamsWhoseClientsDoNotRead) {
    HttpLimits limits;
    limits.eventStreams = 2;
    limits.eventSendMs = 300;
    test::StartGate dropped(2);
    test::TestServer served(limits, [&](const HttpRequest& request) {
        HttpReply reply = TestRoute(request);
        if (request.path == "/events") {
            reply.stream = [&, inner = reply.stream](EventSink& sink) {
                inner(sink);
                dropped.Arrive();
            };
        }
        return reply;
    });
    const Clients deaf = Connect(
        served.Port(), 2, "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", smallReceiveBuffer);
    dropped.Wait();
    // The place is free a moment after the stream's function returns: a few
    // tries bound the wait for it.
    std::string status;
    for (int attempt = 0; attempt < 1000 && status != "HTTP/1.1 200 OK"; ++attempt) {
        test::TestClient polite(served.Port());
        ASSERT_TRUE(polite.Get("/events"));
        status = polite.Take(12) == "HTTP/1.1 200" ? "HTTP/1.1 200 OK" : "refused";
    }
    EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

// With every connection in service and none waiting to make room, a new
// one is refused at once.
TEST(HttpServerTest, RefusesWhenEveryConnectionIsInService) {
    HttpLimits limits;
    limits.connections = 2;
    limits.eventStreams = 2;
    test::StartGate streaming(2);
    test::StartGate release(1);
    test::TestServer served(limits, [&](const HttpRequest& request) {
        HttpReply reply = test::Answer("page");
        if (request.path == "/events") {
            reply.stream = [&](EventSink&) {
                streaming.Arrive();
                release.Wait();
            };
        }
        return reply;
    });
    const Clients streams =
        Connect(served.Port(), 2, "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    streaming.Wait();
    EXPECT_EQ(Polite(served.Port(), "/page"), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(served.Server().Refused(), 1u);
    release.Arrive();
    for (const auto& stream : streams) EXPECT_TRUE(stream->Take(12) == "HTTP/1.1 200");
}

struct KeepCase {
    const char* name;
    std::vector<std::string> requests;          // sent at once, in one piece
    std::vector<std::string> connectionFields;  // of each answer, in order
    bool closedAfter;
};

TEST(HttpServerTest, KeepsConnectionsForFurtherRequests) {
    const std::string get = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const KeepCase cases[] = {
        {"one", {get + "\r\n"}, {"keep-alive"}, false},
        {"two at once", {get + "\r\n" + get + "\r\n"}, {"keep-alive", "keep-alive"}, false},
        {"asked to close", {get + "Connection: Keep-Alive, Close\r\n\r\n"}, {"close"}, true},
        {"HTTP/1.0", {"GET /page HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"}, {"close"}, true},
        // Its body, unread, would be taken for the next head.
        {"with a body", {get + "Content-Length: 5\r\n\r\nabcde"}, {"close"}, true},
        {"up to the bound",
         {get + "\r\n", get + "\r\n", get + "\r\n"},
         {"keep-alive", "keep-alive", "close"},
         true},
    };
    HttpLimits limits;
    limits.requestsPerConnection = 3;
    test::TestServer served(limits, TestRoute);
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestClient client(served.Port());
        std::vector<std::string> fields;
        for (const std::string& request : c.requests) {
            ASSERT_TRUE(client.Send(request));
            // The answers to what was sent in one piece.
            for (std::size_t at = request.find("GET"); at != std::string::npos;
                 at = request.find("GET", at + 1)) {
                const std::string response = client.Response();
                EXPECT_EQ(response.substr(0, response.find("\r\n")), "HTTP/1.1 200 OK");
                const std::size_t field = response.find("Connection: ");
                fields.push_back(
                    field == std::string::npos
                        ? ""
                        : response.substr(field + 12, response.find("\r\n", field) - field - 12));
            }
        }
        EXPECT_EQ(fields, c.connectionFields);
        if (c.closedAfter) {
            EXPECT_TRUE(client.ClosedByServer());
        }
    }
}

// A kept-alive connection is closed once it has waited its time for a
// request, without an answer.
TEST(HttpServerTest, ClosesAnIdleKeptAliveConnection) {
    HttpLimits limits;
    limits.idleMs = 200;
    test::TestServer served(limits, TestRoute);
    test::TestClient client(served.Port());
    ASSERT_TRUE(client.Get("/page"));
    EXPECT_EQ(client.Status(), "HTTP/1.1 200 OK");
    EXPECT_TRUE(client.ClosedByServer());
}

// The stop ends connections waiting for a head, kept alive, or streaming.
TEST(HttpServerTest, StopEndsEveryConnection) {
    HttpLimits limits;
    limits.headMs = 60000;
    limits.idleMs = 60000;
    test::StartGate streaming(1);
    std::atomic<bool> stopped{false};
    test::TestServer served(limits, [&](const HttpRequest& request) {
        HttpReply reply = test::Answer("page");
        if (request.path == "/events") {
            // A stream that ends when what it waits for closes, as the
            // server's caller closes it before the stop.
            reply.stream = [&](EventSink& sink) {
                streaming.Arrive();
                while (!stopped.load() && sink.Send(": idle\n\n")) {
                }
            };
        }
        return reply;
    });
    test::TestClient silent(served.Port());
    test::TestClient kept(served.Port());
    ASSERT_TRUE(kept.Get("/page"));
    EXPECT_EQ(kept.Status(), "HTTP/1.1 200 OK");
    test::TestClient stream(served.Port());
    ASSERT_TRUE(stream.Get("/events"));
    streaming.Wait();
    stopped.store(true);
    served.Server().Stop();
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_TRUE(kept.ClosedByServer());
    EXPECT_EQ(stream.Take(12), "HTTP/1.1 200");
}

}  // namespace
}  // namespace ttx::tool
