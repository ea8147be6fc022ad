// Socket calls on Windows, through Winsock 2. A blocked accept() is woken
// by closing the listening socket from another thread, a blocked recv() or
// send() by shutdown() of its connection.
#include "tools/teletext/system/socket_calls.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <vector>

namespace ttx::tool::sockets {
namespace {

// Turns the tool's socket calls into Winsock ones, casting between Socket and SOCKET on the way.
// Start must have succeeded before a socket can be opened or a name resolved. Addresses are held
// in network byte order throughout, while ports are in host order and converted here. A failed
// call leaves its cause in Winsock's per-thread error code, so the functions that read it must run
// on the same thread, before another socket call replaces it.
SOCKET Handle(Socket socket) { return static_cast<SOCKET>(socket); }

// Winsock reads the option by address and size, so the type passed must be the one the option
// expects: BOOL, int or DWORD here.
template <typename Value>
void SetOption(Socket socket, int level, int name, const Value& value) {
    setsockopt(Handle(socket), level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

bool Start() {
    // The static runs this once, even when several threads call together. A failure is kept as
    // well: later calls return false without another try.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::string LastError() { return "Winsock error " + std::to_string(WSAGetLastError()); }

bool LastErrorIsAddressInUse() { return WSAGetLastError() == WSAEADDRINUSE; }

bool LastErrorWouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }

Socket Open(Kind kind) {
    const SOCKET handle = kind == Kind::stream ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)
                                               : socket(AF_INET, SOCK_DGRAM, 0);
    // INVALID_SOCKET becomes noSocket, so callers test for one value on every system.
    return handle == INVALID_SOCKET ? noSocket : static_cast<Socket>(handle);
}

void Close(Socket socket) { closesocket(Handle(socket)); }

bool Resolve(const std::string& name, Ipv4& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // With one socket type asked for, an address is not listed again for each type. The type does
    // not limit how the address is used.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    // The first address found is taken; the list must be freed only after this copy.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool ParseDotted(const std::string& text, Ipv4& address) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = parsed.s_addr;
    return true;
}

Ipv4 AnyAddress() { return htonl(INADDR_ANY); }

Ipv4 LoopbackAddress() { return htonl(INADDR_LOOPBACK); }

bool IsLoopback(Ipv4 address) { return ntohl(address) >> 24 == 127; }

// Takes effect only when set before Bind.
void SharePort(Socket socket) { SetOption(socket, SOL_SOCKET, SO_REUSEADDR, BOOL{TRUE}); }

// Without it Windows lets another program take the same port.
void ClaimPort(Socket socket) { SetOption(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, BOOL{TRUE}); }

void SetReceiveBuffer(Socket socket, int bytes) { SetOption(socket, SOL_SOCKET, SO_RCVBUF, bytes); }

void SetSendTimeout(Socket socket, std::uint32_t timeoutMs) {
    // Windows takes this timeout as a DWORD of milliseconds, not as a timeval; 0 means no limit.
    SetOption(socket, SOL_SOCKET, SO_SNDTIMEO, DWORD{timeoutMs});
}

void SetSendBuffer(Socket socket, int bytes) { SetOption(socket, SOL_SOCKET, SO_SNDBUF, bytes); }

void SetNonBlocking(Socket socket) {
    // From here on, calls that would wait fail with WSAEWOULDBLOCK instead: Receive turns that
    // into again, and after Connect or Send LastErrorWouldBlock tells it from a real failure.
    u_long on = 1;
    ioctlsocket(Handle(socket), FIONBIO, &on);
}

bool Bind(Socket socket, Ipv4 address, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system choose a free one, which BoundPort then reads.
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    return bind(Handle(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// Windows does not bind a socket to a multicast address, so the group is ignored here and selected
// by JoinGroup alone.
Ipv4 BindAddressForGroup(Ipv4) { return AnyAddress(); }

bool JoinGroup(Socket socket, Ipv4 group, Ipv4 local, const Ipv4* source) {
    // With a source, only that sender's datagrams to the group are asked for; null accepts every
    // sender.
    if (source != nullptr) {
        ip_mreq_source request{};
        request.imr_multiaddr.s_addr = group;
        request.imr_interface.s_addr = local;
        request.imr_sourceaddr.s_addr = *source;
        return setsockopt(Handle(socket), IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP,
                          reinterpret_cast<const char*>(&request), sizeof request) == 0;
    }
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = local;
    return setsockopt(Handle(socket), IPPROTO_IP, IP_ADD_MEMBERSHIP,
                      reinterpret_cast<const char*>(&request), sizeof request) == 0;
}

bool Listen(Socket socket, int backlog) { return listen(Handle(socket), backlog) == 0; }

bool Connect(Socket socket, Ipv4 address, std::uint16_t port) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = address;
    return connect(Handle(socket), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
}

bool BoundPort(Socket socket, std::uint16_t& port) {
    sockaddr_in local{};
    int length = sizeof local;
    if (getsockname(Handle(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return false;
    }
    port = ntohs(local.sin_port);
    return true;
}

Wait WaitReadable(Socket socket, std::uint32_t timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Handle(socket), &readable);
    // The timeout is split into seconds and microseconds: 1500 ms gives 1 and 500000. The first
    // argument of select is ignored on Windows.
    timeval timeout{static_cast<long>(timeoutMs / 1000),
                    static_cast<long>(timeoutMs % 1000 * 1000)};
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    if (ready > 0) return Wait::ready;
    return ready == 0 ? Wait::timeout : Wait::failed;
}

Wait WaitWritable(Socket socket, std::uint32_t timeoutMs) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(Handle(socket), &writable);
    timeval timeout{static_cast<long>(timeoutMs / 1000),
                    static_cast<long>(timeoutMs % 1000 * 1000)};
    const int ready = select(0, nullptr, &writable, nullptr, &timeout);
    if (ready > 0) return Wait::ready;
    return ready == 0 ? Wait::timeout : Wait::failed;
}

// WSAPoll: select() takes at most FD_SETSIZE (64) sockets a set.
Wait WaitAnyReadable(Watched* watched, std::size_t count, std::uint32_t timeoutMs) {
    std::vector<WSAPOLLFD> waiting(count);
    for (std::size_t i = 0; i < count; ++i) waiting[i] = {Handle(watched[i].socket), POLLRDNORM, 0};
    const int ready =
        WSAPoll(waiting.data(), static_cast<ULONG>(count), static_cast<INT>(timeoutMs));
    // Flags are cleared on a timeout or failure, so none is left from an earlier wait. Any event
    // counts, including a hang-up or error, so that the next Receive can report it.
    for (std::size_t i = 0; i < count; ++i) watched[i].ready = ready > 0 && waiting[i].revents != 0;
    if (ready > 0) return Wait::ready;
    return ready == 0 ? Wait::timeout : Wait::failed;
}

Received Receive(Socket socket, void* data, std::size_t size) {
    const int got = recv(Handle(socket), static_cast<char*>(data), static_cast<int>(size), 0);
    // Zero bytes count as data too: on a stream they mean the peer has closed its side, on a
    // datagram socket an empty datagram.
    if (got >= 0) return {Received::Status::data, static_cast<std::size_t>(got)};
    // A datagram larger than the buffer is cut, as on other systems.
    if (WSAGetLastError() == WSAEMSGSIZE) return {Received::Status::data, size};
    if (WSAGetLastError() == WSAEWOULDBLOCK) return {Received::Status::again, 0};
    return {Received::Status::failed, 0};
}

// Gives the number of bytes taken, which on a non-blocking stream may be less than size, or -1 on
// failure.
std::ptrdiff_t Send(Socket socket, const char* data, std::size_t size) {
    return send(Handle(socket), data, static_cast<int>(size), 0);
}

// The handle stays valid after this, so Close is still needed.
void Shutdown(Socket socket) { shutdown(Handle(socket), SD_BOTH); }

Socket Accept(Socket listening, bool& retry, Ipv4& peer) {
    sockaddr_in remote{};
    int length = sizeof remote;
    const SOCKET client = accept(Handle(listening), reinterpret_cast<sockaddr*>(&remote), &length);
    if (client != INVALID_SOCKET) {
        peer = remote.sin_addr.s_addr;
        return static_cast<Socket>(client);
    }
    const int code = WSAGetLastError();
    // Set only on failure, as peer is only on success. WSAECONNRESET concerns a client that left
    // before it was accepted, not the listening socket.
    retry = code == WSAECONNRESET || code == WSAEINTR || code == WSAEMFILE;
    return noSocket;
}

void StopAccepting(Socket listening) { closesocket(Handle(listening)); }

// StopAccepting has closed it.
void CloseListening(Socket) {}

}  // namespace ttx::tool::sockets
