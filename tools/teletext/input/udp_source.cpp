// UDP input (IPv4): bind to the port, join the multicast group,
// source-specific where a source is named, and read one datagram a call
// once the socket is readable. The system's calls are in socket_calls.h.
#include <memory>
#include <string>

#include "tools/teletext/input/byte_source.h"
#include "tools/teletext/input/udp_address.h"
#include "tools/teletext/system/socket_calls.h"

namespace ttx::tool {
namespace {

// Room for a second or more of a whole multiplex while the tool is busy.
constexpr int receiveBufferBytes = 8 << 20;

// An empty name is any address.
bool Resolve(const std::string& name, sockets::Ipv4& address, std::string& error) {
    if (name.empty()) {
        address = sockets::AnyAddress();
        return true;
    }
    if (sockets::Resolve(name, address)) return true;
    error = "cannot resolve " + name;
    return false;
}

class UdpSource : public ByteSource {
  public:
    explicit UdpSource(sockets::Socket opened) : socket(opened) {}
    ~UdpSource() override { sockets::Close(socket); }

    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                    std::string& error) override {
        const sockets::Wait wait = sockets::WaitReadable(socket, timeoutMs);
        if (wait == sockets::Wait::timeout || wait == sockets::Wait::interrupted) {
            return {ReadStatus::timeout, 0};
        }
        const sockets::Received got = wait == sockets::Wait::ready
                                          ? sockets::Receive(socket, data, size)
                                          : sockets::Received{};
        switch (got.status) {
            case sockets::Received::Status::data:
                return {ReadStatus::data, got.bytes};
            case sockets::Received::Status::again:
                return {ReadStatus::timeout, 0};
            case sockets::Received::Status::failed:
                break;
        }
        error = "cannot receive: " + sockets::LastError();
        return {ReadStatus::failed, 0};
    }

    std::uint64_t FileSize() const override { return 0; }

  private:
    sockets::Socket socket;
};

bool Join(sockets::Socket socket, sockets::Ipv4 group, const UdpAddress& address,
          const std::string& interfaceAddress, std::string& error) {
    sockets::Ipv4 local = 0;
    if (!Resolve(interfaceAddress, local, error)) return false;
    sockets::Ipv4 source = 0;
    if (!address.source.empty() && !Resolve(address.source, source, error)) return false;
    if (sockets::JoinGroup(socket, group, local, address.source.empty() ? nullptr : &source)) {
        return true;
    }
    error = "cannot join " + address.group + ": " + sockets::LastError();
    return false;
}

}  // namespace

std::unique_ptr<ByteSource> OpenUdpSource(const UdpAddress& address,
                                          const std::string& interfaceAddress, std::string& error) {
    if (!sockets::Start()) {
        error = "cannot start the system's sockets";
        return nullptr;
    }
    sockets::Ipv4 group = 0;
    if (!Resolve(address.group, group, error)) return nullptr;
    const sockets::Socket socket = sockets::Open(sockets::Kind::datagram);
    if (socket == sockets::noSocket) {
        error = "cannot open a UDP socket: " + sockets::LastError();
        return nullptr;
    }
    auto source = std::make_unique<UdpSource>(socket);
    const bool multicast = IsMulticastGroup(address.group);
    // Several readers may take the same group on one machine; a unicast
    // port shared would give its datagrams to one of them only, so a second
    // reader is told the port is taken rather than left waiting for nothing.
    if (multicast) sockets::SharePort(socket);
    sockets::SetReceiveBuffer(socket, receiveBufferBytes);
    const sockets::Ipv4 bound = multicast ? sockets::BindAddressForGroup(group) : group;
    if (!sockets::Bind(socket, bound, address.port)) {
        error = sockets::LastErrorIsAddressInUse()
                    ? address.url + ": the port is in use"
                    : "cannot bind to port " + std::to_string(address.port) + ": " +
                          sockets::LastError();
        return nullptr;
    }
    // --interface, when given, names the interface over the URL's localaddr=.
    const std::string& local = interfaceAddress.empty() ? address.localAddress : interfaceAddress;
    if (multicast && !Join(socket, group, address, local, error)) return nullptr;
    return source;
}

}  // namespace ttx::tool
