// A small HTTP/1.1 server for GET requests: one reception thread that
// accepts connections and gathers their request heads, however many there
// are and however slowly their bytes come (http_reception.h), and a fixed
// set of serving threads that answer the whole heads it hands them. A
// connection is kept for further requests, waiting in the reception between
// them, and an event stream holds a serving thread of its own, so that
// neither slow clients nor streams take the threads that answer requests.
#pragma once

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
#include "tools/teletext/serve/http/http_reception.h"
#include "tools/teletext/serve/http/http_request.h"
#include "tools/teletext/serve/http/http_socket.h"
#include "tools/teletext/system/bounded_queue.h"

namespace ttx::tool {

// Where an event stream writes its events (text/event-stream).
class EventSink {
  public:
    virtual ~EventSink() = default;
    // False once the client has gone, or has not taken the event within the
    // server's time for it: the stream should end.
    virtual bool Send(std::string_view event) = 0;
};

// A handler's answer: a response, or an event stream. The stream runs on
// its serving thread until it returns; it must return soon after whatever
// it waits for is closed (see HttpServer::Stop).
struct HttpReply {
    HttpResponse response;
    std::function<void(EventSink&)> stream;
};

// Runs on a serving thread, for a request that parsed.
using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

class HttpServer {
  public:
    // Requests whose Host names none of hosts are answered 421 (http_host.h).
    HttpServer(std::unique_ptr<SocketListener> listener, HttpHandler handler, HttpLimits limits,
               HostNames hosts = {});
    ~HttpServer();

    // Starts the reception thread and the serving threads.
    void Start();
    // Stops accepting, ends every open connection and returns once every
    // thread has ended. The caller first closes what event streams wait for.
    void Stop();

    std::uint16_t Port() const { return listener->Port(); }
    // Connections and requests answered 503 for want of room.
    std::uint64_t Refused() const;

  private:
    // A serving thread: answers requests until the queue is closed.
    void ServeLoop();
    void Serve(ReceivedRequest request);
    // True when the connection is kept for another request, which it may
    // be only when mayKeep.
    bool Answer(SocketConnection& connection, const std::string& head, bool mayKeep);
    void Stream(SocketConnection& connection, const std::function<void(EventSink&)>& stream);

    std::unique_ptr<SocketListener> listener;
    HttpHandler handler;
    HttpLimits limits;
    HostNames hosts;
    // Before whatever holds connections: each counts itself out of it.
    OpenCounts counts;
    // From the reception to the serving threads.
    BoundedQueue<ReceivedRequest> requests;
    Reception reception;
    std::vector<std::thread> servers;
    mutable std::mutex mutex;
    std::unordered_set<SocketConnection*> serving;  // under mutex
    std::size_t streams = 0;                        // under mutex
    std::uint64_t refused = 0;                      // under mutex
    bool stopping = false;                          // under mutex
};

}  // namespace ttx::tool
