// A client of the server for its tests, on 127.0.0.1 through the tool's own
// socket calls, so that the same tests run natively and under Wine. Every
// wait is bounded: a server that does not answer fails the test, not hangs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tools/teletext/serve/http/http_server.h"
#include "tools/teletext/system/socket_calls.h"

namespace ttx::test {

namespace sockets = tool::sockets;
using tool::HttpHandler;
using tool::HttpLimits;
using tool::HttpReply;
using tool::HttpServer;
using tool::SocketListener;

// The longest a test waits for the server: far beyond any answer's time,
// short of the test runner's.
inline constexpr std::uint32_t answerWithinMs = 20000;

// A server on a free port of 127.0.0.1, stopped at the end of the test.
class TestServer {
  public:
    TestServer(const HttpLimits& limits, HttpHandler handler) {
        std::string error;
        auto listener = SocketListener::Open("127.0.0.1", 0, error);
        EXPECT_TRUE(listener) << error;
        server = std::make_unique<HttpServer>(std::move(listener), std::move(handler), limits);
        server->Start();
    }
    std::uint16_t Port() const { return server->Port(); }
    HttpServer& Server() { return *server; }

  private:
    std::unique_ptr<HttpServer> server;
};

inline HttpReply Answer(std::string body) {
    HttpReply reply;
    reply.response.body = std::move(body);
    return reply;
}

class TestClient {
  public:
    // A blocking connection to the server's port; receiveBuffer, when given,
    // bounds what the system takes for a client that does not read.
    explicit TestClient(std::uint16_t port, int receiveBuffer = 0) {
        socket = sockets::Open(sockets::Kind::stream);
        if (receiveBuffer > 0) sockets::SetReceiveBuffer(socket, receiveBuffer);
        connected = sockets::Connect(socket, sockets::LoopbackAddress(), port);
        EXPECT_TRUE(connected) << sockets::LastError();
    }
    ~TestClient() { sockets::Close(socket); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool Send(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::ptrdiff_t sent = sockets::Send(socket, bytes.data() + at, bytes.size() - at);
            if (sent <= 0) return false;
            at += static_cast<std::size_t>(sent);
        }
        return true;
    }

    // A GET of path with the server's Host and the further fields.
    bool Get(const std::string& path, const std::string& fields = "") {
        return Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n");
    }

    // The next response whole (its head and its Content-Length of body), or
    // what came of it before the server closed or the wait ran out.
    std::string Response() {
        for (;;) {
            const std::size_t headEnd = pending.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t length = BodyLength(pending.substr(0, headEnd + 2));
                if (pending.size() >= headEnd + 4 + length) {
                    std::string response = pending.substr(0, headEnd + 4 + length);
                    pending.erase(0, response.size());
                    return response;
                }
            }
            if (!ReceiveMore()) return std::exchange(pending, {});
        }
    }

    // The status line of the next response; empty when the server closed
    // the connection without one.
    std::string Status() {
        const std::string response = Response();
        return response.substr(0, response.find("\r\n"));
    }

    // True when the server closes the connection with nothing more sent.
    bool ClosedByServer() { return !ReceiveMore() && pending.empty() && ended; }

    // Up to `bytes` more bytes, or until the server closes; what came.
    std::string Take(std::size_t bytes) {
        while (pending.size() < bytes && ReceiveMore()) {
        }
        std::string taken = pending.substr(0, bytes);
        pending.erase(0, taken.size());
        return taken;
    }

  private:
    static std::size_t BodyLength(const std::string& head) {
        const std::string name = "Content-Length: ";
        const std::size_t at = head.find(name);
        if (at == std::string::npos) return 0;
        return std::stoul(head.substr(at + name.size()));
    }

    bool ReceiveMore() {
        if (ended) return false;
        if (sockets::WaitReadable(socket, answerWithinMs) != sockets::Wait::ready) {
            ADD_FAILURE() << "the server did not answer within " << answerWithinMs << " ms";
            ended = true;
            return false;
        }
        char buffer[4096];
        const sockets::Received got = sockets::Receive(socket, buffer, sizeof buffer);
        if (got.status != sockets::Received::Status::data || got.bytes == 0) {
            ended = true;
            return false;
        }
        pending.append(buffer, got.bytes);
        return true;
    }

    sockets::Socket socket = sockets::noSocket;
    bool connected = false;
    bool ended = false;
    std::string pending;
};

}  // namespace ttx::test
