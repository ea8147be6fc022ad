// The HTTP server's sockets over the system's calls (socket_calls.h): the
// listener's accept loop, and the connections' waits, receives and sends.
#include "tools/teletext/serve/http/http_socket.h"

#include <atomic>

#include "tools/teletext/system/socket_calls.h"

namespace ttx::tool {
namespace {

constexpr int backlog = 64;

class Connection : public SocketConnection {
  public:
    explicit Connection(sockets::Socket accepted) : socket(accepted) {}
    ~Connection() override { sockets::Close(socket); }

    std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t timeoutMs) override {
        if (sockets::WaitReadable(socket, timeoutMs) != sockets::Wait::ready) return -1;
        const sockets::Received got = sockets::Receive(socket, data, size);
        if (got.status != sockets::Received::Status::data) return -1;
        return static_cast<std::ptrdiff_t>(got.bytes);
    }

    bool Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            const std::ptrdiff_t sent = sockets::Send(socket, bytes.data(), bytes.size());
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    void Shutdown() override { sockets::Shutdown(socket); }

  private:
    sockets::Socket socket;
};

class Listener : public SocketListener {
  public:
    Listener(sockets::Socket listening, std::uint16_t boundPort)
        : socket(listening), port(boundPort) {}
    ~Listener() override {
        Close();
        sockets::CloseListening(socket);
    }

    std::unique_ptr<SocketConnection> Accept(std::uint32_t sendTimeoutMs) override {
        for (;;) {
            if (closed.load()) return nullptr;
            bool retry = false;
            const sockets::Socket client = sockets::Accept(socket, retry);
            if (client == sockets::noSocket) {
                // Another thread's Close wakes accept with an error; a client
                // that gave up before it was taken is no reason to stop.
                if (closed.load() || !retry) return nullptr;
                continue;
            }
            sockets::SetSendTimeout(client, sendTimeoutMs);
            return std::make_unique<Connection>(client);
        }
    }

    void Close() override {
        if (!closed.exchange(true)) sockets::StopAccepting(socket);
    }

    std::uint16_t Port() const override { return port; }

  private:
    sockets::Socket socket;
    std::uint16_t port;
    std::atomic<bool> closed{false};
};

}  // namespace

std::unique_ptr<SocketListener> SocketListener::Open(const std::string& address, std::uint16_t port,
                                                     std::string& error) {
    if (!sockets::Start()) {
        error = "cannot start the system's sockets";
        return nullptr;
    }
    sockets::Ipv4 local = 0;
    if (!sockets::ParseDotted(address, local)) {
        error = "not an IPv4 address: " + address;
        return nullptr;
    }
    const sockets::Socket socket = sockets::Open(sockets::Kind::stream);
    if (socket == sockets::noSocket) {
        error = "cannot open a socket: " + sockets::LastError();
        return nullptr;
    }
    sockets::ClaimPort(socket);
    std::uint16_t bound = 0;
    if (!sockets::Bind(socket, local, port) || !sockets::Listen(socket, backlog) ||
        !sockets::BoundPort(socket, bound)) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                sockets::LastError();
        sockets::Close(socket);
        return nullptr;
    }
    return std::make_unique<Listener>(socket, bound);
}

}  // namespace ttx::tool
