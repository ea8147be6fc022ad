// TCP sockets for the tool's HTTP server, over the system's socket API
// (BSD sockets natively, Winsock on Windows): a listening socket on one IPv4
// address, the connections it accepts, none of whose calls waits unless
// told how long, and one wait on all of them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ttx::tool {

class SocketConnection {
  public:
    // What Receive gives when no byte is waiting.
    static constexpr std::ptrdiff_t nothingYet = -2;

    virtual ~SocketConnection() = default;

    // Does not wait: up to size bytes, the count received; 0 when the peer
    // closed, -1 on an error, nothingYet when no byte is waiting.
    virtual std::ptrdiff_t Receive(char* data, std::size_t size) = 0;
    // Sends all the bytes, waiting while the peer takes them, for timeoutMs
    // in all (0: only what the system takes at once). False when they were
    // not all taken by then, or the connection failed.
    virtual bool Send(std::string_view bytes, std::uint32_t timeoutMs) = 0;
    // Keeps at most about this many bytes waiting in the system for the
    // peer, so that a peer that takes nothing is seen soon.
    virtual void LimitSendBuffer(int bytes) = 0;
    // Any thread: ends the connection both ways, so that a Send waiting on
    // it returns.
    virtual void Shutdown() = 0;
    // The peer's IPv4 address, as the system keeps it.
    virtual std::uint32_t Peer() const = 0;
};

// Whether a peer's address (SocketConnection::Peer) is one of this
// machine's own, 127.0.0.0/8.
bool IsLoopbackPeer(std::uint32_t address);

class SocketListener {
  public:
    // Listens on address (dotted IPv4) and port (0: any free port). Null with
    // a message in error when the address is bad or taken.
    static std::unique_ptr<SocketListener> Open(const std::string& address, std::uint16_t port,
                                                std::string& error);
    virtual ~SocketListener() = default;

    // The serving loop's thread: waits at most timeoutMs until a connection
    // waits to be accepted, one of connections (all from Accept) has bytes
    // or was closed, or Wake is called. ready[i] tells whether connections[i]
    // has something to receive.
    virtual void Wait(const std::vector<SocketConnection*>& connections, std::uint32_t timeoutMs,
                      std::vector<bool>& ready) = 0;
    // The serving loop's thread. Does not wait: the next connection, or null
    // when none waits or after Close.
    virtual std::unique_ptr<SocketConnection> Accept() = 0;
    // Any thread: ends the Wait under way, or the next one, at once.
    virtual void Wake() = 0;
    // Any thread: no connection is accepted from then on; wakes the Wait.
    virtual void Close() = 0;
    // The port listened on, the one chosen when 0 was asked for.
    virtual std::uint16_t Port() const = 0;
};

}  // namespace ttx::tool
