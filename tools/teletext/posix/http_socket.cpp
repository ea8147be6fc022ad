// Sockets on POSIX systems. A blocked accept() or recv() is woken by
// shutdown() of its socket from another thread, which Linux honours.
#include "tools/teletext/http_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace ttx::tool {
namespace {

// Serves TCP clients over IPv4: SocketListener::Open binds and listens, Accept hands out one
// PosixConnection per client, and that connection receives with a time limit and sends whole
// buffers. Each object owns its descriptor and closes it in its destructor, while Shutdown and
// Close merely shut the socket down. A thread still blocked in a call is thus woken without the
// descriptor number becoming free for reuse, so the object has to outlive that call.
class PosixConnection : public SocketConnection {
  public:
    explicit PosixConnection(int socket) : fd(socket) {}
    ~PosixConnection() override { close(fd); }

    // A result of 0 means that the peer has closed its side; a timeout, an interrupted wait and a
    // failed recv all come back as -1.
    std::ptrdiff_t Receive(char* data, std::size_t size, std::uint32_t timeoutMs) override {
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(timeoutMs));
        if (ready <= 0) return -1;
        const ssize_t got = recv(fd, data, size, 0);
        return got < 0 ? -1 : got;
    }

    // True means that the system took every byte. send may take only a part, so the loop drops
    // what went out and goes on; after false, some of the bytes may already be on their way.
    bool Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL: a peer that went away is an error here, not a
            // SIGPIPE that ends the process.
            const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    void Shutdown() override { shutdown(fd, SHUT_RDWR); }

  private:
    int fd;
};

class PosixListener : public SocketListener {
  public:
    PosixListener(int socket, std::uint16_t boundPort) : fd(socket), port(boundPort) {}
    ~PosixListener() override { close(fd); }

    std::unique_ptr<SocketConnection> Accept(std::uint32_t sendTimeoutMs) override {
        for (;;) {
            if (closed.load()) return nullptr;
            const int client = accept(fd, nullptr, nullptr);
            if (client < 0) {
                // Another thread's Close wakes accept with an error; a client
                // that gave up before it was taken is no reason to stop.
                if (closed.load()) return nullptr;
                if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
                    continue;
                }
                return nullptr;
            }
            // The limit holds for each send call, not for a whole Send. 2500 ms becomes 2 s and
            // 500000 microseconds, since tv_usec must stay below one million; 0 means no limit.
            timeval timeout{};
            timeout.tv_sec = static_cast<time_t>(sendTimeoutMs / 1000);
            timeout.tv_usec = static_cast<suseconds_t>(sendTimeoutMs % 1000 * 1000);
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            return std::make_unique<PosixConnection>(client);
        }
    }

    void Close() override {
        // Set before the shutdown, so that an accept woken by it already finds the flag.
        closed.store(true);
        shutdown(fd, SHUT_RDWR);
    }

    std::uint16_t Port() const override { return port; }

  private:
    int fd;
    std::uint16_t port;
    std::atomic<bool> closed{false};
};

}  // namespace

std::unique_ptr<SocketListener> SocketListener::Open(const std::string& address, std::uint16_t port,
                                                     std::string& error) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return nullptr;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        error = std::string("cannot open a socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int reuse = 1;
    // Takes effect only if set before bind; it lets a restarted server bind while old connections
    // on the port are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof local;
    // getsockname overwrites local with the bound address, so that a request for port 0 reports
    // the port the system picked.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        // Built before close, which may change errno.
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<PosixListener>(fd, ntohs(local.sin_port));
}

}  // namespace ttx::tool
