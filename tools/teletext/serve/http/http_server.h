// A small HTTP/1.1 server for GET requests: one accepting thread, a fixed
// set of serving threads that take the accepted connections from a bounded
// queue, one request per connection, and bounds on how many connections and
// event streams are open at once, so that a runaway client cannot exhaust
// the process.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tools/teletext/serve/http/http_host.h"
#include "tools/teletext/serve/http/http_request.h"
#include "tools/teletext/serve/http/http_socket.h"
#include "tools/teletext/system/bounded_queue.h"

namespace ttx::tool {

// Where an event stream writes its events (text/event-stream).
class EventSink {
  public:
    virtual ~EventSink() = default;
    // False once the client has gone: the stream should end.
    virtual bool Send(std::string_view event) = 0;
};

// A handler's answer: a response, or an event stream. The stream runs on
// the connection's thread until it returns; it must return soon after
// whatever it waits for is closed (see HttpServer::Stop).
struct HttpReply {
    HttpResponse response;
    std::function<void(EventSink&)> stream;
};

// Runs on a connection's thread, for a request that parsed.
using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// The bounds `teletext serve` keeps: a viewer holds one event stream and
// opens a few short requests.
struct HttpLimits {
    std::size_t connections = 32;     // served or waiting; beyond: 503 at once; as many threads
    std::size_t eventStreams = 8;     // of those, event streams; beyond: 503
    std::uint32_t requestMs = 10000;  // from the accept to the head's end; after: 408
    std::uint32_t sendMs = 10000;     // for a response to be taken
};

class HttpServer {
  public:
    // Requests whose Host names none of hosts are answered 421 (http_host.h).
    HttpServer(std::unique_ptr<SocketListener> listener, HttpHandler handler, HttpLimits limits,
               HostNames hosts = {});
    ~HttpServer();

    // Starts the accepting thread and the serving threads.
    void Start();
    // Stops accepting, ends every open connection and returns once every
    // thread has ended. The caller first closes what event streams wait for.
    void Stop();

    std::uint16_t Port() const { return listener->Port(); }
    // Connections answered with a 503 because the server had no room.
    std::uint64_t Refused() const;

  private:
    using Connection = std::shared_ptr<SocketConnection>;
    // A connection with the time it was accepted, from which its head's
    // time is counted: a wait in the queue is part of it.
    struct Accepted {
        Connection connection;
        std::chrono::steady_clock::time_point at;
    };

    void AcceptLoop();
    // A serving thread: takes connections until the queue is closed.
    void ServeLoop();
    void Serve(const Accepted& accepted);
    void Answer(SocketConnection& connection, const HttpRequest& request);

    std::unique_ptr<SocketListener> listener;
    HttpHandler handler;
    HttpLimits limits;
    HostNames hosts;
    // From the accepting thread to the serving ones.
    BoundedQueue<Accepted> waiting;
    std::thread acceptThread;
    std::vector<std::thread> servers;
    mutable std::mutex mutex;
    std::unordered_set<SocketConnection*> serving;  // under mutex
    std::size_t open = 0;                           // under mutex: queued or served
    std::size_t streams = 0;                        // under mutex
    std::uint64_t refused = 0;                      // under mutex
    bool stopping = false;                          // under mutex
};

}  // namespace ttx::tool
