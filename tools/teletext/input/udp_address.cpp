// Reading udp:// and rtp:// URLs, with the query options FFmpeg's users
// write after them.
#include "tools/teletext/input/udp_address.h"

#include <algorithm>

#include "tools/teletext/text/numbers.h"

namespace ttx::tool {

namespace {

constexpr char udpScheme[] = "udp://";
// RTP (RFC 3550) comes on UDP: its header is taken off each datagram as on
// udp://, where a datagram that carries one is told from bare packets.
constexpr char rtpScheme[] = "rtp://";

// Query options that change nothing here: the tool takes datagrams of any
// size into a buffer of its own, and never drops for a full queue silently.
bool IsIgnoredOption(const std::string& name) {
    return name == "pkt_size" || name == "buffer_size" || name == "fifo_size" ||
           name == "overrun_nonfatal";
}

// "pkt_size=1316&localaddr=10.0.0.2&sources=10.0.0.1" into address; false
// with a message for an option not taken or a value that is no value.
bool ReadQuery(const std::string& input, const std::string& query, UdpAddress& address,
               std::string& error) {
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string item = query.substr(start, end - start);
        start = end + 1;
        const auto equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (value.empty()) {
            error = input + ": " + name + " needs a value, as " + name + "=...";
            return false;
        }
        if (name == "localaddr") {
            address.localAddress = value;
        } else if (name == "sources") {
            if (value.find(',') != std::string::npos || !address.source.empty()) {
                error = input + ": one source only, in sources= or as SOURCE@";
                return false;
            }
            address.source = value;
        } else if (!IsIgnoredOption(name)) {
            error = input + ": the option '" + name +
                    "' is not taken; these are: localaddr, sources, pkt_size, buffer_size, "
                    "fifo_size, overrun_nonfatal";
            return false;
        } else if (name != "overrun_nonfatal" && !ParseNumber(value, 1, 1 << 30)) {
            error = input + ": " + name + " takes a number of bytes, not '" + value + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsUdpUrl(const std::string& input) {
    return input.rfind(udpScheme, 0) == 0 || input.rfind(rtpScheme, 0) == 0;
}

std::optional<UdpAddress> ParseUdpUrl(const std::string& input, std::string& error) {
    error = input + " is not udp://[SOURCE@]GROUP:PORT, udp://@:PORT or rtp://GROUP:PORT";
    if (!IsUdpUrl(input)) return std::nullopt;
    std::string rest = input.substr(sizeof udpScheme - 1);
    UdpAddress address;
    address.url = input;
    std::string query;
    if (const auto mark = rest.find('?'); mark != std::string::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    if (const auto at = rest.find('@'); at != std::string::npos) {
        address.source = rest.substr(0, at);
        rest = rest.substr(at + 1);
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    address.group = rest.substr(0, colon);
    const auto port = ParseNumber(rest.substr(colon + 1), 1, 65535);
    if (!port) return std::nullopt;
    address.port = static_cast<std::uint16_t>(*port);
    if (!query.empty() && !ReadQuery(input, query, address, error)) return std::nullopt;
    if (!address.source.empty() && !IsMulticastGroup(address.group)) {
        error = input + ": a source needs a multicast GROUP";
        return std::nullopt;
    }
    error.clear();
    return address;
}

bool IsMulticastGroup(const std::string& address) {
    const auto dot = address.find('.');
    const auto first = ParseNumber(address.substr(0, dot), 0, 255);
    return dot != std::string::npos && first && *first >= 224 && *first <= 239;
}

}  // namespace ttx::tool
