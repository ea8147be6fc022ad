// TCP sockets for the tool's HTTP server, over the system's socket API
// (BSD sockets natively, Winsock on Windows): a listening socket on one IPv4
// address and the connections it accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ttx::tool {

class SocketConnection {
  public:
    virtual ~SocketConnection() = default;

    // The connection's thread. Up to size bytes: the count received, 0 when
    // the peer closed, -1 on an error or after timeoutMs without a byte.
    virtual std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t timeoutMs) = 0;
    // The connection's thread. False when the bytes could not all be sent
    // within the send timeout given at accept.
    virtual bool Send(std::string_view bytes) = 0;
    // Any thread: ends the connection both ways, so that a Receive or Send
    // blocked on it returns.
    virtual void Shutdown() = 0;
};

class SocketListener {
  public:
    // Listens on address (dotted IPv4) and port (0: any free port). Null with
    // a message in error when the address is bad or taken.
    static std::unique_ptr<SocketListener> Open(const std::string& address, std::uint16_t port,
                                                std::string& error);
    virtual ~SocketListener() = default;

    // The accepting thread: the next connection, or null once Close was
    // called. Sends on it give up after sendTimeoutMs.
    virtual std::unique_ptr<SocketConnection> Accept(std::uint32_t sendTimeoutMs) = 0;
    // Any thread: wakes a blocked Accept, which returns null from then on.
    virtual void Close() = 0;
    // The port listened on, the one chosen when 0 was asked for.
    virtual std::uint16_t Port() const = 0;
};

}  // namespace ttx::tool
