// UDP input on Windows through Winsock (IPv4): bind to the port, join the
// multicast group, source-specific where a source is named, and read one
// datagram a call after select.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tools/teletext/byte_source.h"

namespace ttx::tool {
namespace {

// Room for a second or more of a whole multiplex while the tool is busy.
constexpr int receiveBufferBytes = 8 << 20;

std::string SocketError() { return "Winsock error " + std::to_string(WSAGetLastError()); }

bool Resolve(const std::string& name, in_addr& address, std::string& error) {
    // An empty name is no error but the any address: as the interface it lets the system choose,
    // as the group it binds to all local addresses.
    if (name.empty()) {
        address.s_addr = htonl(INADDR_ANY);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        error = "cannot resolve " + name;
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Owns the socket and one WSAStartup count. It may hold INVALID_SOCKET, so that a failed open
// still gives its count back.
class UdpSource : public ByteSource {
  public:
    explicit UdpSource(SOCKET socket) : handle(socket) {}
    ~UdpSource() override {
        // The socket is closed first, because the last WSACleanup of the process shuts Winsock
        // down and closesocket would then fail.
        if (handle != INVALID_SOCKET) closesocket(handle);
        WSACleanup();
    }

    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                    std::string& error) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(handle, &readable);
        // Split into seconds and microseconds: 1250 ms becomes 1 s and 250000 us.
        timeval timeout{static_cast<long>(timeoutMs / 1000),
                        static_cast<long>(timeoutMs % 1000 * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &timeout);
        if (ready == 0) return {ReadStatus::timeout, 0};
        // A failed select is turned into a failed receive without calling recv, so the error code
        // read below is still select's own.
        const int got =
            ready < 0 ? SOCKET_ERROR
                      : recv(handle, reinterpret_cast<char*>(data), static_cast<int>(size), 0);
        // An empty datagram gives data with 0 bytes; it is not the end of the input.
        if (got >= 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
        // A datagram larger than the buffer is cut, as on other systems.
        if (WSAGetLastError() == WSAEMSGSIZE) return {ReadStatus::data, size};
        error = "cannot receive: " + SocketError();
        return {ReadStatus::failed, 0};
    }

    // A live stream has no length to report.
    std::uint64_t FileSize() const override { return 0; }

    SOCKET handle;
};

// Joins the already bound socket to the group on the given interface. Both branches leave their
// outcome in result, so one check below reports either kind of join; a name that cannot be
// resolved returns earlier with Resolve's own message.
bool Join(SOCKET handle, const in_addr& group, const UdpAddress& address,
          const std::string& interfaceAddress, std::string& error) {
    in_addr local{};
    if (!Resolve(interfaceAddress, local, error)) return false;
    int result = 0;
    if (!address.source.empty()) {
        ip_mreq_source request{};
        request.imr_multiaddr = group;
        request.imr_interface = local;
        // The source is known to be non-empty here, so Resolve cannot turn it into the any
        // address.
        if (!Resolve(address.source, request.imr_sourceaddr, error)) return false;
        result = setsockopt(handle, IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP,
                            reinterpret_cast<const char*>(&request), sizeof request);
    } else {
        ip_mreq request{};
        request.imr_multiaddr = group;
        request.imr_interface = local;
        result = setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                            reinterpret_cast<const char*>(&request), sizeof request);
    }
    if (result != 0) {
        error = "cannot join " + address.group + ": " + SocketError();
        return false;
    }
    return true;
}

}  // namespace

// The order matters: Winsock is started, the socket opened, its options set before bind takes the
// port, and the group joined last. Each failure sets the error text and returns null.
std::unique_ptr<ByteSource> OpenUdpSource(const UdpAddress& address,
                                          const std::string& interfaceAddress, std::string& error) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        error = "cannot start Winsock";
        return nullptr;
    }
    // Wrapped before the handle is checked: from here on every early return closes the socket, if
    // there is one, and balances WSAStartup through the destructor. The error text is built before
    // that cleanup can replace the error code.
    auto source = std::make_unique<UdpSource>(socket(AF_INET, SOCK_DGRAM, 0));
    if (source->handle == INVALID_SOCKET) {
        error = "cannot open a UDP socket: " + SocketError();
        return nullptr;
    }
    in_addr group{};
    if (!Resolve(address.group, group, error)) return nullptr;
    const BOOL on = TRUE;
    // Several readers may take the same group on one machine.
    setsockopt(source->handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
               sizeof on);
    // Asks for 8 << 20 = 8388608 bytes. The result is not checked, so a refusal leaves the input
    // running with the buffer it had.
    setsockopt(source->handle, SOL_SOCKET, SO_RCVBUF,
               reinterpret_cast<const char*>(&receiveBufferBytes), sizeof receiveBufferBytes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(address.port);
    // Windows joins a group on a socket bound to any address, not to the group.
    bound.sin_addr = IsMulticastGroup(address.group) ? in_addr{} : group;
    if (bind(source->handle, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        error = "cannot bind to port " + std::to_string(address.port) + ": " + SocketError();
        return nullptr;
    }
    // For an address that is not multicast the join is skipped, and the source and interface
    // address are then not used at all.
    if (IsMulticastGroup(address.group) &&
        !Join(source->handle, group, address, interfaceAddress, error)) {
        return nullptr;
    }
    return source;
}

}  // namespace ttx::tool
