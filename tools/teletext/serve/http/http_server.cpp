// The server's threads. The accepting thread starts a thread per
// connection; a connection reads one bounded request head, answers it and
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

// Reads up to the end of the head, which must come whole within timeoutMs
// however slowly its bytes trickle in. 0 with the head in `head`, or the
// status to answer (408, 431), or -1 when the client closed first.
int ReadHead(SocketConnection& connection, std::uint32_t timeoutMs, std::string& head) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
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
        if (const std::size_t length = RequestHeadLength(received); length != 0) {
            if (length > maxRequestHeadBytes) return 431;
            head = received.substr(0, length);
            return 0;
        }
        if (received.size() > maxRequestHeadBytes) return 431;
    }
}

}  // namespace

HttpServer::HttpServer(std::unique_ptr<SocketListener> socketListener, HttpHandler requestHandler,
                       HttpLimits serverLimits)
    : listener(std::move(socketListener)),
      handler(std::move(requestHandler)),
      limits(serverLimits) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
    acceptThread = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop() {
    listener->Close();
    if (acceptThread.joinable()) acceptThread.join();
    std::list<Worker> ending;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        for (Worker& worker : workers) worker.connection->Shutdown();
        ending.splice(ending.end(), workers);
    }
    for (Worker& worker : ending) worker.thread.join();
}

void HttpServer::AcceptLoop() {
    for (;;) {
        std::shared_ptr<SocketConnection> connection = listener->Accept(limits.sendMs);
        if (!connection) return;
        std::lock_guard lock(mutex);
        ReapDone();
        if (stopping) return;
        if (workers.size() >= limits.connections) {
            // A short answer fits the socket's buffer: the send does not block.
            connection->Send(ResponseBytes(ErrorResponse(503, "too many connections")));
            continue;
        }
        Worker& worker = workers.emplace_back();
        worker.connection = std::move(connection);
        worker.thread = std::thread([this, &worker] { Serve(worker); });
    }
}

void HttpServer::Serve(Worker& worker) {
    SocketConnection& connection = *worker.connection;
    std::string head;
    const int read = ReadHead(connection, limits.requestMs, head);
    HttpRequest request;
    if (read > 0) {
        connection.Send(ResponseBytes(ErrorResponse(read, "request refused")));
    } else if (read == 0) {
        if (const int status = ParseRequestHead(head, request); status != 0) {
            connection.Send(ResponseBytes(ErrorResponse(status, "malformed request")));
        } else {
            Answer(connection, request);
        }
    }
    connection.Shutdown();
    std::lock_guard lock(mutex);
    worker.done = true;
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

void HttpServer::ReapDone() {
    for (auto it = workers.begin(); it != workers.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers.erase(it);
    }
}

}  // namespace ttx::tool
