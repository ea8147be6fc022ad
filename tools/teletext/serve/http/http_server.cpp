// The server's threads. The accepting thread queues each connection for
// the serving threads, or refuses it when as many are open as the server
// takes; a connection reads one bounded request head, answers it and
// closes. Stop shuts every connection down, which wakes a thread blocked on
// its socket, and joins them all.
#include "tools/teletext/serve/http/http_server.h"

#include <chrono>
#include <string>

namespace ttx::tool {
namespace {

class ConnectionSink : public EventSink {
  public:
    explicit ConnectionSink(SocketConnection& socket) : connection(socket) {}
    bool Send(std::string_view event) override { return connection.Send(event); }

  private:
    SocketConnection& connection;
};

using Clock = std::chrono::steady_clock;

// Reads up to the end of the head, which must come whole by the deadline
// however slowly its bytes trickle in. 0 with the head in `head`, or the
// status to answer (400 for a bare LF line end, 408, 431), or -1 when the
// client closed first.
int ReadHead(SocketConnection& connection, Clock::time_point deadline, std::string& head) {
    char buffer[2048];
    std::string received;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return received.empty() ? -1 : 408;
        const std::ptrdiff_t got =
            connection.Receive(buffer, sizeof buffer, static_cast<std::uint32_t>(left.count()));
        if (got == 0) return -1;
        if (got < 0) return received.empty() ? -1 : 408;
        received.append(buffer, static_cast<std::size_t>(got));
        // Only the head's bytes: what follows it is not read as a head.
        const std::size_t length = RequestHeadLength(received);
        if (HasBareLineFeed(length == 0 ? received : received.substr(0, length))) return 400;
        if (length != 0) {
            if (length > maxRequestHeadBytes) return 431;
            head = received.substr(0, length);
            return 0;
        }
        if (received.size() > maxRequestHeadBytes) return 431;
    }
}

}  // namespace

HttpServer::HttpServer(std::unique_ptr<SocketListener> socketListener, HttpHandler requestHandler,
                       HttpLimits serverLimits, HostNames serverHosts)
    : listener(std::move(socketListener)),
      handler(std::move(requestHandler)),
      limits(serverLimits),
      hosts(std::move(serverHosts)),
      waiting(serverLimits.connections) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
    for (std::size_t n = 0; n < limits.connections; ++n) {
        servers.emplace_back([this] { ServeLoop(); });
    }
    acceptThread = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop() {
    listener->Close();
    if (acceptThread.joinable()) acceptThread.join();
    {
        std::lock_guard lock(mutex);
        stopping = true;
        for (SocketConnection* connection : serving) connection->Shutdown();
    }
    // The serving threads end every connection still waiting, then end.
    waiting.Close();
    for (std::thread& server : servers) server.join();
    servers.clear();
}

std::uint64_t HttpServer::Refused() const {
    std::lock_guard lock(mutex);
    return refused;
}

void HttpServer::AcceptLoop() {
    for (;;) {
        Connection connection = listener->Accept(limits.sendMs);
        if (!connection) return;
        {
            std::lock_guard lock(mutex);
            // Counted from the push to the end of its service: a connection
            // that a serving thread has just taken is still open. The queue
            // cannot be full while fewer are open than it holds.
            if (open < limits.connections &&
                waiting.TryPush({connection, std::chrono::steady_clock::now()})) {
                ++open;
                continue;
            }
            ++refused;
        }
        // A short answer fits the socket's buffer: the send does not block.
        connection->Send(ResponseBytes(ErrorResponse(503, "too many connections")));
    }
}

void HttpServer::ServeLoop() {
    while (std::optional<Accepted> accepted = waiting.Pop()) {
        SocketConnection& connection = *accepted->connection;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                --open;
                connection.Shutdown();
                continue;
            }
            serving.insert(&connection);
        }
        Serve(*accepted);
        {
            std::lock_guard lock(mutex);
            serving.erase(&connection);
            --open;
        }
        // Once ended, no longer counted among those open.
        connection.Shutdown();
    }
}

void HttpServer::Serve(const Accepted& accepted) {
    SocketConnection& connection = *accepted.connection;
    std::string head;
    const int read =
        ReadHead(connection, accepted.at + std::chrono::milliseconds(limits.requestMs), head);
    HttpRequest request;
    if (read > 0) {
        connection.Send(ResponseBytes(ErrorResponse(read, "request refused")));
    } else if (read == 0) {
        if (const int status = ParseRequestHead(head, request); status != 0) {
            connection.Send(ResponseBytes(ErrorResponse(status, "malformed request")));
        } else if (const int host = CheckHost(request, hosts, listener->Port()); host != 0) {
            connection.Send(ResponseBytes(
                ErrorResponse(host, host == 421 ? "not this server's name" : "no host named")));
        } else {
            Answer(connection, request);
        }
    }
}

void HttpServer::Answer(SocketConnection& connection, const HttpRequest& request) {
    HttpReply reply = handler(request);
    if (!reply.stream) {
        connection.Send(ResponseBytes(reply.response));
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (streams >= limits.eventStreams) {
            connection.Send(ResponseBytes(ErrorResponse(503, "too many event streams")));
            return;
        }
        ++streams;
    }
    if (connection.Send(EventStreamHead())) {
        ConnectionSink sink(connection);
        reply.stream(sink);
    }
    std::lock_guard lock(mutex);
    --streams;
}

}  // namespace ttx::tool
