// The tool's name for a UDP input: udp://[SOURCE@]GROUP:PORT, or
// udp://@:PORT for any address of this machine; rtp:// the same for RTP.
// After a ?, the query options FFmpeg takes that mean something here:
// localaddr= (as --interface) and sources= (as SOURCE@); pkt_size=,
// buffer_size=, fifo_size= and overrun_nonfatal= are taken and change
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ttx::tool {

struct UdpAddress {
    std::string url;     // as the user wrote it, for messages
    std::string source;  // the only sender taken (source-specific multicast); empty: any
    std::string group;   // the address bound to, or the group joined; empty: any
    std::uint16_t port = 0;
    std::string localAddress;  // localaddr=: the interface that joins the group; empty: none named
};

bool IsUdpUrl(const std::string& input);

// Nullopt with a message when the text is no such URL.
std::optional<UdpAddress> ParseUdpUrl(const std::string& input, std::string& error);

// 224.0.0.0 to 239.255.255.255, in dotted form.
bool IsMulticastGroup(const std::string& address);

}  // namespace ttx::tool
