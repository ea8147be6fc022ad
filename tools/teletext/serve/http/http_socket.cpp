// The HTTP server's sockets over the system's calls (socket_calls.h). Every
// socket is set not to block: a receive takes what has come, a send waits
// for room only as long as it is told, and the one thread that waits on all
// connections at once is woken by a datagram a socket sends to itself.
#include "tools/teletext/serve/http/http_socket.h"

#include <atomic>
#include <chrono>

#include "tools/teletext/system/socket_calls.h"

namespace ttx::tool {
namespace {

constexpr int backlog = 128;

class Connection : public SocketConnection {
  public:
    Connection(sockets::Socket accepted, sockets::Ipv4 peer) : socket(accepted), address(peer) {}
    ~Connection() override { sockets::Close(socket); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::ptrdiff_t Receive(char* data, std::size_t size) override {
        const sockets::Received got = sockets::Receive(socket, data, size);
        if (got.status == sockets::Received::Status::again) return nothingYet;
        if (got.status != sockets::Received::Status::data) return -1;
        return static_cast<std::ptrdiff_t>(got.bytes);
    }

    bool Send(std::string_view bytes, std::uint32_t timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!bytes.empty()) {
            const std::ptrdiff_t sent = sockets::Send(socket, bytes.data(), bytes.size());
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            if (sent == 0 || !sockets::LastErrorWouldBlock()) return false;
            // The time is for the whole answer: a peer that takes a byte now
            // and then does not get it afresh with each.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            const sockets::Wait wait =
                sockets::WaitWritable(socket, static_cast<std::uint32_t>(left.count()));
            if (wait == sockets::Wait::failed) return false;
        }
        return true;
    }

    void LimitSendBuffer(int bytes) override { sockets::SetSendBuffer(socket, bytes); }

    void Shutdown() override { sockets::Shutdown(socket); }

    std::uint32_t Peer() const override { return address; }

    sockets::Socket Handle() const { return socket; }

  private:
    sockets::Socket socket;
    sockets::Ipv4 address;
};

class Listener : public SocketListener {
  public:
    Listener(sockets::Socket listening, std::uint16_t boundPort, sockets::Socket wakeSocket)
        : socket(listening), port(boundPort), wake(wakeSocket) {}
    ~Listener() override {
        sockets::StopAccepting(socket);
        sockets::CloseListening(socket);
        sockets::Close(wake);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void Wait(const std::vector<SocketConnection*>& connections, std::uint32_t timeoutMs,
              std::vector<bool>& ready) override {
        watched.assign(connections.size() + 2, {});
        watched[0].socket = wake;
        watched[1].socket = socket;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            watched[i + 2].socket = static_cast<Connection*>(connections[i])->Handle();
        }
        sockets::WaitAnyReadable(watched.data(), watched.size(), timeoutMs);
        if (watched[0].ready) {
            // Every wake that came: one wait ends for all of them.
            char drained[64];
            while (sockets::Receive(wake, drained, sizeof drained).status ==
                   sockets::Received::Status::data) {
            }
        }
        ready.assign(connections.size(), false);
        for (std::size_t i = 0; i < connections.size(); ++i) ready[i] = watched[i + 2].ready;
    }

    std::unique_ptr<SocketConnection> Accept() override {
        for (;;) {
            if (closed.load()) return nullptr;
            bool retry = false;
            sockets::Ipv4 peer = 0;
            const sockets::Socket client = sockets::Accept(socket, retry, peer);
            if (client == sockets::noSocket) {
                // A client that gave up before it was taken is no reason to
                // stop; none waiting, or no descriptor free, is one for now.
                if (retry && !sockets::LastErrorWouldBlock()) continue;
                return nullptr;
            }
            sockets::SetNonBlocking(client);
            return std::make_unique<Connection>(client, peer);
        }
    }

    void Wake() override {
        const char byte = 0;
        sockets::Send(wake, &byte, 1);
    }

    void Close() override {
        closed.store(true);
        Wake();
    }

    std::uint16_t Port() const override { return port; }

  private:
    sockets::Socket socket;
    std::uint16_t port;
    // A datagram socket bound to 127.0.0.1 and connected to itself: what it
    // sends, it receives, which ends a wait on it from any thread.
    sockets::Socket wake;
    std::atomic<bool> closed{false};
    std::vector<sockets::Watched> watched;  // the serving loop's thread
};

// The socket that wakes the serving loop, or noSocket.
sockets::Socket OpenWakeSocket() {
    const sockets::Socket socket = sockets::Open(sockets::Kind::datagram);
    if (socket == sockets::noSocket) return socket;
    std::uint16_t port = 0;
    if (!sockets::Bind(socket, sockets::LoopbackAddress(), 0) ||
        !sockets::BoundPort(socket, port) ||
        !sockets::Connect(socket, sockets::LoopbackAddress(), port)) {
        sockets::Close(socket);
        return sockets::noSocket;
    }
    sockets::SetNonBlocking(socket);
    return socket;
}

}  // namespace

bool IsLoopbackPeer(std::uint32_t address) { return sockets::IsLoopback(address); }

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
    const sockets::Socket wake = OpenWakeSocket();
    if (wake == sockets::noSocket) {
        error = "cannot open the server's wake-up socket: " + sockets::LastError();
        sockets::Close(socket);
        return nullptr;
    }
    // Accepted connections take this too: none of their calls waits.
    sockets::SetNonBlocking(socket);
    return std::make_unique<Listener>(socket, bound, wake);
}

}  // namespace ttx::tool
