// A source of bytes read once, front to back: a file, standard input, a
// FIFO or pipe, or a UDP socket. The system's calls are behind it, in
// posix/ and win32/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/teletext/input/udp_address.h"
#include "tools/teletext/system/read_result.h"

namespace ttx::tool {

class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Waits at most timeoutMs for bytes. A socket gives one datagram a call.
    virtual ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                            std::string& error) = 0;

    // The size of a regular file when it was opened; 0 for anything else.
    virtual std::uint64_t FileSize() const = 0;
};

// path "-" is standard input. Null with a message when it cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::string& error);

// Binds to the address's port; joins its group on interfaceAddress (any
// when empty) when the group is multicast. Null with a message on failure.
std::unique_ptr<ByteSource> OpenUdpSource(const UdpAddress& address,
                                          const std::string& interfaceAddress, std::string& error);

}  // namespace ttx::tool
