// The serving threads. Each takes a whole head from the reception, answers
// it, and gives a kept-alive connection back to the reception to wait for
// its next request. Stop shuts every connection in service down, which ends
// a send waiting on it, and joins every thread.
#include "tools/teletext/serve/http/http_server.h"

#include <string>
#include <utility>

namespace ttx::tool {
namespace {

class ConnectionSink : public EventSink {
  public:
    ConnectionSink(SocketConnection& socket, std::uint32_t sendMs)
        : connection(socket), timeoutMs(sendMs) {}
    bool Send(std::string_view event) override { return connection.Send(event, timeoutMs); }

  private:
    SocketConnection& connection;
    std::uint32_t timeoutMs;
};

}  // namespace

HttpServer::HttpServer(std::unique_ptr<SocketListener> socketListener, HttpHandler requestHandler,
                       HttpLimits serverLimits, HostNames serverHosts)
    : listener(std::move(socketListener)),
      handler(std::move(requestHandler)),
      limits(serverLimits),
      hosts(std::move(serverHosts)),
      requests(serverLimits.connections),
      reception(*listener, limits, counts,
                [this](ReceivedRequest& request) { return requests.TryPush(std::move(request)); }) {
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
    for (std::size_t n = 0; n < limits.workers + limits.eventStreams; ++n) {
        servers.emplace_back([this] { ServeLoop(); });
    }
    reception.Start();
}

void HttpServer::Stop() {
    reception.Stop();
    {
        std::lock_guard lock(mutex);
        stopping = true;
        for (SocketConnection* connection : serving) connection->Shutdown();
    }
    // The serving threads close every request still queued, then end.
    requests.Close();
    for (std::thread& server : servers) server.join();
    servers.clear();
}

std::uint64_t HttpServer::Refused() const {
    std::lock_guard lock(mutex);
    return refused + reception.Refused();
}

void HttpServer::ServeLoop() {
    while (std::optional<ReceivedRequest> request = requests.Pop()) Serve(std::move(*request));
}

void HttpServer::Serve(ReceivedRequest request) {
    SocketConnection& connection = request.connection.Socket();
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        serving.insert(&connection);
    }
    // The last request a connection may carry is answered with a close.
    const bool mayKeep = request.connection.served + 1 < limits.requestsPerConnection;
    const bool kept = Answer(connection, request.head, mayKeep);
    {
        std::lock_guard lock(mutex);
        serving.erase(&connection);
    }
    // A connection not kept closes as it is destroyed here.
    if (kept) {
        ++request.connection.served;
        reception.Return(std::move(request.connection));
    }
}

bool HttpServer::Answer(SocketConnection& connection, const std::string& head, bool mayKeep) {
    HttpRequest request;
    if (const int status = ParseRequestHead(head, request); status != 0) {
        connection.Send(ResponseBytes(ErrorResponse(status, "malformed request")), limits.sendMs);
        return false;
    }
    if (const int host = CheckHost(request, hosts, listener->Port()); host != 0) {
        connection.Send(ResponseBytes(ErrorResponse(
                            host, host == 421 ? "not this server's name" : "no host named")),
                        limits.sendMs);
        return false;
    }
    HttpReply reply = handler(request);
    if (reply.stream) {
        Stream(connection, reply.stream);
        return false;
    }
    const bool keepAlive = mayKeep && KeepsAlive(request);
    return connection.Send(ResponseBytes(reply.response, keepAlive), limits.sendMs) && keepAlive;
}

// A stream's client must take each event within eventSendMs, through a
// small send buffer: one that stops reading is found within seconds of its
// buffers filling, and its place freed, rather than once the system's
// buffers (megabytes at the stream's pace) have filled.
void HttpServer::Stream(SocketConnection& connection,
                        const std::function<void(EventSink&)>& stream) {
    {
        std::lock_guard lock(mutex);
        if (streams >= limits.eventStreams) {
            ++refused;
            connection.Send(ResponseBytes(ErrorResponse(503, "too many event streams")),
                            limits.sendMs);
            return;
        }
        ++streams;
    }
    connection.LimitSendBuffer(limits.eventSendBuffer);
    if (connection.Send(EventStreamHead(), limits.eventSendMs)) {
        ConnectionSink sink(connection, limits.eventSendMs);
        stream(sink);
    }
    std::lock_guard lock(mutex);
    --streams;
}

}  // namespace ttx::tool
