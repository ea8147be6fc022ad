// The server's threads against a listener that hands out connections the
// test scripts: the bound on connections open at once, the queue to the
// serving threads, and a stop that ends connections in service.
#include "tools/teletext/serve/http/http_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/start_gate.h"

namespace ttx::tool {
namespace {

// A client: sends its request, if any, then waits until the server ends
// the connection.
class FakeClient {
  public:
    explicit FakeClient(std::string requestBytes) : request(std::move(requestBytes)) {}

    std::ptrdiff_t Receive(char* data, std::size_t size) {
        std::unique_lock lock(mutex);
        if (!request.empty()) {
            const std::size_t length = std::min(size, request.size());
            request.copy(data, length);
            request.erase(0, length);
            return static_cast<std::ptrdiff_t>(length);
        }
        if (!blocked) {
            blocked = true;
            blocking.Arrive();
        }
        changed.wait(lock, [&] { return shut; });
        return 0;
    }
    bool Send(std::string_view bytes) {
        std::lock_guard lock(mutex);
        received.append(bytes);
        return !shut;
    }
    void Shutdown() {
        std::lock_guard lock(mutex);
        shut = true;
        changed.notify_all();
    }
    // The test: what the server sent, once it has ended the connection.
    std::string WaitForEnd() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return shut; });
        return received;
    }

    // Counted down when the server waits for more of a request.
    test::StartGate blocking{1};

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool blocked = false;
    std::string request;
    std::string received;
    bool shut = false;
};

class ClientConnection : public SocketConnection {
  public:
    explicit ClientConnection(std::shared_ptr<FakeClient> peer) : client(std::move(peer)) {}
    // A socket closes with its connection.
    ~ClientConnection() override { client->Shutdown(); }
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;
    std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t) override {
        return client->Receive(data, size);
    }
    bool Send(std::string_view bytes) override { return client->Send(bytes); }
    void Shutdown() override { client->Shutdown(); }

  private:
    std::shared_ptr<FakeClient> client;
};

class FakeListener : public SocketListener {
  public:
    explicit FakeListener(BoundedQueue<std::shared_ptr<FakeClient>>& pending) : clients(pending) {}
    std::unique_ptr<SocketConnection> Accept(std::uint32_t) override {
        std::optional<std::shared_ptr<FakeClient>> next = clients.Pop();
        if (!next) return nullptr;
        return std::make_unique<ClientConnection>(std::move(*next));
    }
    void Close() override { clients.Close(); }
    std::uint16_t Port() const override { return 0; }

  private:
    BoundedQueue<std::shared_ptr<FakeClient>>& clients;
};

// Connects a client to the server, in the order of the calls.
struct Clients {
    BoundedQueue<std::shared_ptr<FakeClient>> pending{64};
    std::shared_ptr<FakeClient> Connect(const std::string& path) {
        auto client = std::make_shared<FakeClient>(
            path.empty() ? std::string() : "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        pending.Push(client);
        return client;
    }
};

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(HttpServerTest, RefusesConnectionsBeyondItsBoundAndServesOnceOneEnds) {
    Clients clients;
    test::StartGate streaming(2);
    test::StartGate release(1);
    const HttpHandler handler = [&](const HttpRequest& request) {
        HttpReply reply;
        if (request.path == "/events") {
            reply.stream = [&](EventSink&) {
                streaming.Arrive();
                release.Wait();
            };
        } else {
            reply.response.status = 200;
            reply.response.body = "page";
        }
        return reply;
    };
    HttpServer server(std::make_unique<FakeListener>(clients.pending), handler,
                      {.connections = 2, .eventStreams = 2});
    server.Start();
    const auto first = clients.Connect("/events");
    const auto second = clients.Connect("/events");
    streaming.Wait();
    // Both serving threads hold a connection: the next one is refused at once.
    const auto refused = clients.Connect("/page");
    EXPECT_TRUE(StartsWith(refused->WaitForEnd(), "HTTP/1.1 503")) << refused->WaitForEnd();
    EXPECT_EQ(server.Refused(), 1u);
    release.Arrive();
    EXPECT_TRUE(StartsWith(first->WaitForEnd(), "HTTP/1.1 200"));
    EXPECT_TRUE(StartsWith(second->WaitForEnd(), "HTTP/1.1 200"));
    const auto served = clients.Connect("/page");
    EXPECT_TRUE(StartsWith(served->WaitForEnd(), "HTTP/1.1 200")) << served->WaitForEnd();
    EXPECT_EQ(server.Refused(), 1u);
    server.Stop();
}

// A client that sends nothing holds its serving thread on the socket,
// until the stop ends the connection.
TEST(HttpServerTest, StopEndsAConnectionWaitingForItsRequest) {
    Clients clients;
    const HttpHandler handler = [](const HttpRequest&) { return HttpReply{}; };
    HttpServer server(std::make_unique<FakeListener>(clients.pending), handler,
                      {.connections = 2, .eventStreams = 1});
    server.Start();
    const auto silent = clients.Connect("");
    silent->blocking.Wait();
    server.Stop();
    EXPECT_EQ(silent->WaitForEnd(), "");
    EXPECT_EQ(server.Refused(), 0u);
}

}  // namespace
}  // namespace ttx::tool
