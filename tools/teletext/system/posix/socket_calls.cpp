// Socket calls on POSIX systems. A blocked accept() or recv() is woken by
// shutdown() of its socket from another thread, which Linux honours.
#include "tools/teletext/system/socket_calls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ttx::tool::sockets {
namespace {

// Socket is unsigned and pointer-sized, so each system call needs this cast back to an int
// descriptor. noSocket, with its bits all set, turns back into -1, which the system refuses as a
// bad descriptor.
int Fd(Socket socket) { return static_cast<int>(socket); }

}  // namespace

bool Start() { return true; }

// Reads errno as it stands now, so call it right after the failure, before another call, even a
// Close, can overwrite it.
std::string LastError() { return std::strerror(errno); }

bool LastErrorIsAddressInUse() { return errno == EADDRINUSE; }

bool LastErrorWouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

Socket Open(Kind kind) {
    const int fd = socket(AF_INET, kind == Kind::stream ? SOCK_STREAM : SOCK_DGRAM, 0);
    return fd < 0 ? noSocket : static_cast<Socket>(fd);
}

void Close(Socket socket) { close(Fd(socket)); }

// Takes the first address found and leaves address untouched on failure.
bool Resolve(const std::string& name, Ipv4& address) {
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the list from repeating an address for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool ParseDotted(const std::string& text, Ipv4& address) {
    in_addr parsed{};
    // inet_pton returns 1 only for a complete dotted address; host names and shortened forms give
    // 0 and leave address as it was.
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = parsed.s_addr;
    return true;
}

Ipv4 AnyAddress() { return htonl(INADDR_ANY); }

Ipv4 LoopbackAddress() { return htonl(INADDR_LOOPBACK); }

bool IsLoopback(Ipv4 address) { return ntohl(address) >> 24 == 127; }

// Has to come before Bind, which is where the system looks at the option.
void SharePort(Socket socket) {
    const int on = 1;
    setsockopt(Fd(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

// No other program can take a port while a socket listens on it; this
// lets a new server have it while the old one's connections linger.
void ClaimPort(Socket socket) { SharePort(socket); }

void SetReceiveBuffer(Socket socket, int bytes) {
    setsockopt(Fd(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void SetSendTimeout(Socket socket, std::uint32_t timeoutMs) {
    timeval timeout{};
    // 2500 ms becomes 2 s and 500000 us; the split keeps tv_usec below a million, as the system
    // requires. A timeoutMs of 0 gives a zero timeval, which means no limit.
    timeout.tv_sec = static_cast<time_t>(timeoutMs / 1000);
    timeout.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000 * 1000);
    setsockopt(Fd(socket), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void SetSendBuffer(Socket socket, int bytes) {
    setsockopt(Fd(socket), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void SetNonBlocking(Socket socket) {
    const int flags = fcntl(Fd(socket), F_GETFL);
    // The flags read are written back with O_NONBLOCK added, so the others survive. A failed read
    // gives -1, which would set every bit, so nothing is written then.
    if (flags >= 0) fcntl(Fd(socket), F_SETFL, flags | O_NONBLOCK);
}

bool Bind(Socket socket, Ipv4 address, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    return bind(Fd(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

Ipv4 BindAddressForGroup(Ipv4 group) { return group; }

bool JoinGroup(Socket socket, Ipv4 group, Ipv4 local, const Ipv4* source) {
    // The source-specific request has its own structure and option; the plain join further down
    // accepts any sender to the group.
    if (source != nullptr) {
        ip_mreq_source request{};
        request.imr_multiaddr.s_addr = group;
        request.imr_interface.s_addr = local;
        request.imr_sourceaddr.s_addr = *source;
        return setsockopt(Fd(socket), IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP, &request,
                          sizeof request) == 0;
    }
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = local;
    return setsockopt(Fd(socket), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

bool Listen(Socket socket, int backlog) { return listen(Fd(socket), backlog) == 0; }

bool Connect(Socket socket, Ipv4 address, std::uint16_t port) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = address;
    return connect(Fd(socket), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
}

bool BoundPort(Socket socket, std::uint16_t& port) {
    sockaddr_in local{};
    // Holds the buffer's size going in and the address's size coming out, so it must be set before
    // the call.
    socklen_t length = sizeof local;
    if (getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
    port = ntohs(local.sin_port);
    return true;
}

namespace {

// timeoutMs must fit an int: poll takes a negative value as a wait without limit. Ready also
// covers a hang-up or socket error, which poll reports unasked; the call that follows then meets
// it.
Wait WaitFor(Socket socket, short events, std::uint32_t timeoutMs) {
    pollfd waiting{Fd(socket), events, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(timeoutMs));
    if (ready > 0) return Wait::ready;
    if (ready == 0) return Wait::timeout;
    return errno == EINTR ? Wait::interrupted : Wait::failed;
}

}  // namespace

Wait WaitReadable(Socket socket, std::uint32_t timeoutMs) {
    return WaitFor(socket, POLLIN, timeoutMs);
}

Wait WaitWritable(Socket socket, std::uint32_t timeoutMs) {
    return WaitFor(socket, POLLOUT, timeoutMs);
}

Wait WaitAnyReadable(Watched* watched, std::size_t count, std::uint32_t timeoutMs) {
    std::vector<pollfd> waiting(count);
    for (std::size_t i = 0; i < count; ++i) waiting[i] = {Fd(watched[i].socket), POLLIN, 0};
    const int ready = poll(waiting.data(), count, static_cast<int>(timeoutMs));
    // Written for every entry, so a timeout or failure clears marks left from an earlier wait. Any
    // event counts, not just POLLIN, so a closed or failed socket is marked too.
    for (std::size_t i = 0; i < count; ++i) watched[i].ready = ready > 0 && waiting[i].revents != 0;
    if (ready > 0) return Wait::ready;
    if (ready == 0) return Wait::timeout;
    return errno == EINTR ? Wait::interrupted : Wait::failed;
}

Received Receive(Socket socket, void* data, std::size_t size) {
    const ssize_t got = recv(Fd(socket), data, size, 0);
    // Zero bytes is still data: the end of a stream, or an empty datagram.
    if (got >= 0) return {Received::Status::data, static_cast<std::size_t>(got)};
    if (errno == EINTR || errno == EAGAIN) return {Received::Status::again, 0};
    return {Received::Status::failed, 0};
}

std::ptrdiff_t Send(Socket socket, const char* data, std::size_t size) {
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away is an error here, not a
        // SIGPIPE that ends the process.
        const ssize_t sent = send(Fd(socket), data, size, MSG_NOSIGNAL);
        // A signal gives -1 only if nothing was sent yet, so trying again repeats no bytes. Other
        // failures, a send timeout among them, go to the caller with errno set.
        if (sent < 0 && errno == EINTR) continue;
        return sent;
    }
}

// The descriptor stays open, so its number cannot be reused while another thread is still inside a
// call on it; Close is still needed afterwards.
void Shutdown(Socket socket) { shutdown(Fd(socket), SHUT_RDWR); }

Socket Accept(Socket listening, bool& retry, Ipv4& peer) {
    sockaddr_in remote{};
    socklen_t length = sizeof remote;
    const int client = accept(Fd(listening), reinterpret_cast<sockaddr*>(&remote), &length);
    if (client >= 0) {
        peer = remote.sin_addr.s_addr;
        return static_cast<Socket>(client);
    }
    // Set only on failure, as peer is only on success. A non-blocking listener with no connection
    // queued gets false here; LastErrorWouldBlock tells that case apart.
    retry = errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE;
    return noSocket;
}

void StopAccepting(Socket listening) { shutdown(Fd(listening), SHUT_RDWR); }

void CloseListening(Socket listening) { close(Fd(listening)); }

}  // namespace ttx::tool::sockets
