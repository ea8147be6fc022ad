// UDP input on POSIX systems (IPv4): bind to the port, join the multicast
// group, source-specific where a source is named, and read one datagram a
// call after poll(2).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/teletext/byte_source.h"

namespace ttx::tool {
namespace {

// Room for a second or more of a whole multiplex while the tool is busy.
constexpr int receiveBufferBytes = 8 << 20;

// Serves the group, the interface and the source alike. An empty name gives the wildcard address,
// which for an interface leaves the choice to the system and for bind means every local address.
bool Resolve(const std::string& name, in_addr& address, std::string& error) {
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

// Owns the descriptor from construction on, so destroying the source closes the socket and with it
// ends the group membership.
class UdpSource : public ByteSource {
  public:
    explicit UdpSource(int descriptor) : fd(descriptor) {}
    ~UdpSource() override { close(fd); }

    // The buffer should hold the largest datagram expected, since recv discards whatever does not
    // fit.
    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                    std::string& error) override {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(timeoutMs));
        // An error other than an interruption falls through to recv, which then reports the
        // failure.
        if (ready == 0 || (ready < 0 && errno == EINTR)) return {ReadStatus::timeout, 0};
        const ssize_t got = recv(fd, data, size, 0);
        // Zero is an empty datagram, not an end, so this source never returns ReadStatus::end.
        if (got >= 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
        if (errno == EINTR || errno == EAGAIN) return {ReadStatus::timeout, 0};
        error = std::string("cannot receive: ") + std::strerror(errno);
        return {ReadStatus::failed, 0};
    }

    // Zero stands for no known size, as a network stream has none.
    std::uint64_t FileSize() const override { return 0; }

  private:
    int fd;
};

// The group comes already resolved; address supplies the source and the group's text for the error
// message. Returns false with error set if a name does not resolve or the system refuses the
// membership.
bool Join(int fd, const in_addr& group, const UdpAddress& address,
          const std::string& interfaceAddress, std::string& error) {
    in_addr local{};
    if (!Resolve(interfaceAddress, local, error)) return false;
    int result = 0;
    // With a source named, the system passes on only what that sender transmits to the group;
    // otherwise any sender's datagrams arrive.
    if (!address.source.empty()) {
        ip_mreq_source request{};
        request.imr_multiaddr = group;
        request.imr_interface = local;
        if (!Resolve(address.source, request.imr_sourceaddr, error)) return false;
        result = setsockopt(fd, IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP, &request, sizeof request);
    } else {
        ip_mreq request{};
        request.imr_multiaddr = group;
        request.imr_interface = local;
        result = setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
    }
    if (result != 0) {
        error = "cannot join " + address.group + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<ByteSource> OpenUdpSource(const UdpAddress& address,
                                          const std::string& interfaceAddress, std::string& error) {
    in_addr group{};
    if (!Resolve(address.group, group, error)) return nullptr;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
        return nullptr;
    }
    // Takes the descriptor over at once, so that each failing return below closes it.
    auto source = std::make_unique<UdpSource>(fd);
    const int on = 1;
    // Several readers may take the same group on one machine.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Asks for 8 << 20 = 8388608 bytes. The system may grant less, and the result is not checked
    // because reception works with a smaller buffer too.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(address.port);
    // Binding to the group rather than to the wildcard keeps out, on Linux, datagrams for other
    // groups on the same port. A unicast address must belong to this machine.
    bound.sin_addr = group;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        error = "cannot bind to port " + std::to_string(address.port) + ": " + std::strerror(errno);
        return nullptr;
    }
    // A unicast address needs no membership: the bind alone is enough to receive.
    if (IsMulticastGroup(address.group) && !Join(fd, group, address, interfaceAddress, error)) {
        return nullptr;
    }
    return source;
}

}  // namespace ttx::tool
