// The system's socket calls that the tool's UDP input and HTTP server make,
// IPv4 only: BSD sockets in posix/, Winsock 2 in win32/. What the tool does
// with them, and every message it gives, is in udp_source.cpp and
// http_socket.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ttx::tool::sockets {

// A descriptor natively, a SOCKET on Windows; both fit.
using Socket = std::uintptr_t;
// What -1 and INVALID_SOCKET both are.
inline constexpr Socket noSocket = ~Socket{0};

// An IPv4 address in network byte order, as the system keeps it.
using Ipv4 = std::uint32_t;

enum class Kind { datagram, stream };

// Once a process, before the first socket (Winsock's start). False when
// the system has no sockets to give.
bool Start();
// The last failed call's error, in words.
std::string LastError();
// Whether the last failed call (a Bind) failed as the address and port are
// taken by another socket.
bool LastErrorIsAddressInUse();

Socket Open(Kind kind);
void Close(Socket socket);

// A dotted address or a host name.
bool Resolve(const std::string& name, Ipv4& address);
// A dotted address only.
bool ParseDotted(const std::string& text, Ipv4& address);
Ipv4 AnyAddress();
// 127.0.0.1.
Ipv4 LoopbackAddress();
// Whether the address is one of 127.0.0.0/8, this machine's own.
bool IsLoopback(Ipv4 address);

// Lets other readers bind the same port and group on this machine.
// Only for a multicast group: two readers of one unicast port would not
// both receive, the one bound last would take every datagram.
void SharePort(Socket socket);
// Lets a listener bind its port again at once after a restart, and no other
// program take it while it listens.
void ClaimPort(Socket socket);
void SetReceiveBuffer(Socket socket, int bytes);
// Sends on the socket give up after timeoutMs.
void SetSendTimeout(Socket socket, std::uint32_t timeoutMs);
// At most about this many bytes wait in the system for the peer to take.
void SetSendBuffer(Socket socket, int bytes);
// Receives, sends and accepts on the socket return at once when they would
// wait: Received::Status::again, or a failure with LastErrorWouldBlock().
void SetNonBlocking(Socket socket);
// Whether the last failed call (a Send or Accept on a socket that does not
// block) failed only as it would have had to wait.
bool LastErrorWouldBlock();

bool Bind(Socket socket, Ipv4 address, std::uint16_t port);
// What a socket that joins group binds to: the group natively, so that it
// takes no other datagrams to the port; Windows joins only on a socket bound
// to any address.
Ipv4 BindAddressForGroup(Ipv4 group);
// Joins group on the interface with address local; from source only when
// source is given (source-specific multicast).
bool JoinGroup(Socket socket, Ipv4 group, Ipv4 local, const Ipv4* source);

bool Listen(Socket socket, int backlog);
// A stream socket's connection, or a datagram socket's one peer.
bool Connect(Socket socket, Ipv4 address, std::uint16_t port);
// The port the socket was bound to, the one chosen when 0 was asked for.
bool BoundPort(Socket socket, std::uint16_t& port);

enum class Wait { ready, timeout, interrupted, failed };
Wait WaitReadable(Socket socket, std::uint32_t timeoutMs);
Wait WaitWritable(Socket socket, std::uint32_t timeoutMs);

// One socket of a wait on many.
struct Watched {
    Socket socket = noSocket;
    bool ready = false;  // after the wait: readable, closed by the peer or failed
};
// Waits until one of the sockets is ready or timeoutMs have passed, and
// marks each that is.
Wait WaitAnyReadable(Watched* watched, std::size_t count, std::uint32_t timeoutMs);

struct Received {
    enum class Status { data, again, failed } status = Status::failed;
    std::size_t bytes = 0;  // with data; 0 once a stream's peer has closed
};
// A datagram larger than size comes cut to size.
Received Receive(Socket socket, void* data, std::size_t size);
// Some of the bytes: the count sent, or -1. A peer that went away is an
// error, never a signal that ends the process.
std::ptrdiff_t Send(Socket socket, const char* data, std::size_t size);
// Ends the connection both ways, waking a Receive or Send blocked on it.
void Shutdown(Socket socket);

// The next connection, with its peer's address in peer, or noSocket; then
// retry says whether the failure was one a listener goes on after (a client
// that gave up, a signal, no descriptor free for now).
Socket Accept(Socket listening, bool& retry, Ipv4& peer);
// Any thread: wakes an Accept blocked on the socket (Windows by closing it,
// natively by its shutdown). CloseListening, after it, frees what is left.
void StopAccepting(Socket listening);
void CloseListening(Socket listening);

}  // namespace ttx::tool::sockets
