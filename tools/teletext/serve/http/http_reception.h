// The server's one thread that waits on every connection at once: it
// accepts connections within the bounds on how many are open, gathers each
// request head as its bytes come and hands a whole head to the serving
// threads. A head that is not whole within its time closes its connection,
// so clients that trickle their bytes hold no serving thread, and any
// number of them cost one wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tools/teletext/serve/http/http_socket.h"

namespace ttx::tool {

using HttpClock = std::chrono::steady_clock;

// The bounds `teletext serve` keeps: a viewer's tab holds one event stream
// and a kept-alive connection or a few for its short requests.
struct HttpLimits {
    // Open at once, in all and from one address. A connection beyond either
    // bound takes the place of the one (of all, or of that address's) that
    // has waited longest for its head, which is closed; with none waiting,
    // it is answered 503. Every client on 127.0.0.0/8 is a program of this
    // machine, which could do worse than open connections, and the viewer's
    // tabs and a slow client there share one address: the bound for those
    // is the one on all, so that an eviction turned against a shared
    // address does not close a polite client's connection before its head
    // is read.
    std::size_t connections = 512;
    std::size_t perAddress = 32;
    std::size_t perLoopbackAddress = 512;
    std::size_t workers = 4;       // serving threads for requests
    std::size_t eventStreams = 8;  // serving threads for event streams; beyond: 503
    // From the accept, or a kept-alive connection's next byte, to the
    // head's end; after it: 408.
    std::uint32_t headMs = 2000;
    std::uint32_t idleMs = 15000;              // a kept-alive connection's wait for a request
    std::size_t requestsPerConnection = 1000;  // then the connection is closed
    std::uint32_t sendMs = 5000;               // for a response to be taken
    std::uint32_t eventSendMs = 3000;          // for an event to be taken; after it: dropped
    int eventSendBuffer = 8192;                // an event stream's bytes in the system
};

// How many connections are open, in all and from each address. Any thread.
class OpenCounts {
  public:
    std::size_t Total() const;
    std::size_t From(std::uint32_t address) const;
    void Add(std::uint32_t address);
    void Remove(std::uint32_t address);

  private:
    mutable std::mutex mutex;
    std::unordered_map<std::uint32_t, std::size_t> byAddress;  // under mutex
    std::size_t total = 0;                                     // under mutex
};

// An open connection, counted in its OpenCounts until it is destroyed,
// which closes it.
class OpenConnection {
  public:
    OpenConnection(std::unique_ptr<SocketConnection> socket, OpenCounts& counts);
    ~OpenConnection();
    OpenConnection(OpenConnection&& other) noexcept;
    OpenConnection& operator=(OpenConnection&& other) noexcept;
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

    SocketConnection& Socket() const { return *socket; }

    std::string received;         // of the next head: for a kept-alive one, what followed the last
    HttpClock::time_point since;  // the accept, or the start of the wait for the next head
    std::size_t served = 0;       // requests answered on it

  private:
    std::shared_ptr<SocketConnection> socket;
    OpenCounts* counts;
};

// A whole head, with its connection.
struct ReceivedRequest {
    OpenConnection connection;
    std::string head;
};

class Reception {
  public:
    // The reception's thread: takes the request, or leaves it and returns
    // false when the serving threads have no room (the reception answers 503).
    using Handoff = std::function<bool(ReceivedRequest& request)>;

    Reception(SocketListener& listener, const HttpLimits& limits, OpenCounts& counts,
              Handoff handoff);
    ~Reception();
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;

    void Start();
    // Stops accepting, closes every connection waiting for a head and
    // returns once the thread has ended.
    void Stop();
    // Any thread: a served connection comes back to wait for its next
    // request, within idleMs; after Stop it is closed.
    void Return(OpenConnection connection);
    // Connections answered 503 for want of room.
    std::uint64_t Refused() const;

  private:
    void Run();
    void TakeReturned();
    void AcceptWaiting(HttpClock::time_point now);
    bool MakeRoomFor(std::uint32_t address);
    // Whether the address holds more connections than its bound.
    bool AboveBound(std::uint32_t address) const;
    // False when the connection is done with: closed, refused or handed off.
    bool ReceiveFrom(OpenConnection& connection, HttpClock::time_point now);
    // Hands off the head if the bytes received hold it whole, or refuses
    // one that cannot be; false then, as for ReceiveFrom.
    bool TakeHead(OpenConnection& connection);
    bool Expired(const OpenConnection& connection, HttpClock::time_point now) const;
    std::uint32_t TimeToFirstExpiry(HttpClock::time_point now) const;
    void Refuse(const OpenConnection& connection, int status, const std::string& why);

    SocketListener& listener;
    const HttpLimits limits;
    OpenCounts& counts;
    Handoff handoff;
    std::thread thread;
    std::vector<OpenConnection> waiting;  // the reception's thread: for a head
    mutable std::mutex mutex;
    std::vector<OpenConnection> returned;  // under mutex
    bool stopping = false;                 // under mutex
    std::uint64_t refused = 0;             // under mutex
};

}  // namespace ttx::tool
