// Sockets on Windows, through Winsock 2. A blocked accept() is woken by
// closing the listening socket from another thread, a blocked recv() or
// send() by shutdown() of its connection.
#include "tools/teletext/http_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>

namespace ttx::tool {
namespace {

// Listens for TCP connections and moves their bytes. Open starts Winsock, binds and listens, and
// hands the socket to a listener; Accept wraps each client in a connection that owns its own
// socket. Another thread may stop either one: Close marks the listener's shared handle invalid
// before closing it, and Accept checks that mark to tell a stop from a fault.
bool StartWinsock() {
    // A local static is initialised once even if threads race here, and a failed start is
    // remembered, not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

class WinsockConnection : public SocketConnection {
  public:
    explicit WinsockConnection(SOCKET socket) : handle(socket) {}
    ~WinsockConnection() override { closesocket(handle); }

    // Gives -1 for a timeout as for an error, and 0 when the peer has closed its side.
    std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t timeoutMs) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(handle, &readable);
        timeval timeout{};
        timeout.tv_sec = static_cast<long>(timeoutMs / 1000);
        // 1500 ms becomes 1 s and 500000 microseconds.
        timeout.tv_usec = static_cast<long>(timeoutMs % 1000 * 1000);
        // Winsock ignores the first argument of select().
        if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) return -1;
        const int got = recv(handle, data, static_cast<int>(size), 0);
        return got < 0 ? -1 : got;
    }

    // send() may take only part of the bytes, so the rest is offered again. On false, some may
    // already have gone out.
    bool Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            const int sent = send(handle, bytes.data(), static_cast<int>(bytes.size()), 0);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // The handle stays open until the destructor, so a thread still inside recv() or send() does
    // not work on a closed or reused one.
    void Shutdown() override { shutdown(handle, SD_BOTH); }

  private:
    SOCKET handle;
};

class WinsockListener : public SocketListener {
  public:
    WinsockListener(SOCKET socket, std::uint16_t boundPort) : handle(socket), port(boundPort) {}
    ~WinsockListener() override { Close(); }

    std::unique_ptr<SocketConnection> Accept(std::uint32_t sendTimeoutMs) override {
        for (;;) {
            // One copy serves both the check and accept(), since Close may change the handle in
            // between.
            const SOCKET listening = handle.load();
            if (listening == INVALID_SOCKET) return nullptr;
            const SOCKET client = accept(listening, nullptr, nullptr);
            if (client == INVALID_SOCKET) {
                if (handle.load() == INVALID_SOCKET) return nullptr;
                const int code = WSAGetLastError();
                // A client that resets its connection before it is accepted must not end the
                // listening.
                if (code == WSAECONNRESET || code == WSAEINTR || code == WSAEMFILE) continue;
                return nullptr;
            }
            // Winsock takes this timeout as a DWORD of milliseconds, not as a timeval. It bounds a
            // single send(), not the whole of Send.
            const DWORD timeout = sendTimeoutMs;
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
                       sizeof timeout);
            return std::make_unique<WinsockConnection>(client);
        }
    }

    void Close() override {
        // The exchange gives the handle to one caller only, so a Close followed by the destructor,
        // or by another thread's Close, closes it once.
        const SOCKET listening = handle.exchange(INVALID_SOCKET);
        if (listening != INVALID_SOCKET) closesocket(listening);
    }

    std::uint16_t Port() const override { return port; }

  private:
    std::atomic<SOCKET> handle;
    std::uint16_t port;
};

}  // namespace

std::unique_ptr<SocketListener> SocketListener::Open(const std::string& address, std::uint16_t port,
                                                     std::string& error) {
    if (!StartWinsock()) {
        error = "cannot start Winsock";
        return nullptr;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // inet_pton takes dotted numbers only, so a name such as localhost is refused.
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return nullptr;
    }
    const SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        error = "cannot open a socket: error " + std::to_string(WSAGetLastError());
        return nullptr;
    }
    // Without it Windows lets another program take the same port.
    const BOOL exclusive = TRUE;
    setsockopt(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    int length = sizeof local;
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        listen(handle, 64) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        // The error code is read before closesocket(), which could replace it.
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": error " +
                std::to_string(WSAGetLastError());
        closesocket(handle);
        return nullptr;
    }
    return std::make_unique<WinsockListener>(handle, ntohs(local.sin_port));
}

}  // namespace ttx::tool
