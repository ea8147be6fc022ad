// A small HTTP/1.1 server for GET requests: one accepting thread, one
// thread per connection, one request per connection, and bounds on how many
// connections and event streams are open at once, so that a runaway client
// cannot exhaust the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "tools/teletext/serve/http/http_request.h"
#include "tools/teletext/serve/http/http_socket.h"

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
    std::size_t connections = 32;     // beyond: 503 at once
    std::size_t eventStreams = 8;     // of those, event streams; beyond: 503
    std::uint32_t requestMs = 10000;  // to send the whole request head; after: 408
    std::uint32_t sendMs = 10000;     // for a response to be taken
};

class HttpServer {
  public:
    HttpServer(std::unique_ptr<SocketListener> listener, HttpHandler handler, HttpLimits limits);
    ~HttpServer();

    // Starts the accepting thread.
    void Start();
    // Stops accepting, ends every open connection and returns once every
    // thread has ended. The caller first closes what event streams wait for.
    void Stop();

    std::uint16_t Port() const { return listener->Port(); }

  private:
    struct Worker {
        std::shared_ptr<SocketConnection> connection;
        std::thread thread;
        bool done = false;  // under mutex
    };

    void AcceptLoop();
    void Serve(Worker& worker);
    void Answer(SocketConnection& connection, const HttpRequest& request);
    // Joins the threads of connections that have ended; mutex held by the caller.
    void ReapDone();

    std::unique_ptr<SocketListener> listener;
    HttpHandler handler;
    HttpLimits limits;
    std::thread acceptThread;
    std::mutex mutex;
    std::list<Worker> workers;  // under mutex
    std::size_t streams = 0;    // under mutex
    bool stopping = false;      // under mutex
};

}  // namespace ttx::tool
