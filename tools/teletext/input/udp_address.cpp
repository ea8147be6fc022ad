// Reading udp:// URLs.
#include "tools/teletext/input/udp_address.h"

#include "tools/teletext/text/numbers.h"

namespace ttx::tool {

namespace {
constexpr char scheme[] = "udp://";
}  // namespace

bool IsUdpUrl(const std::string& input) { return input.rfind(scheme, 0) == 0; }

std::optional<UdpAddress> ParseUdpUrl(const std::string& input, std::string& error) {
    error = input + " is not udp://[SOURCE@]GROUP:PORT or udp://@:PORT";
    if (!IsUdpUrl(input)) return std::nullopt;
    std::string rest = input.substr(sizeof scheme - 1);
    UdpAddress address;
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
    if (!address.source.empty() && !IsMulticastGroup(address.group)) {
        error = input + ": a SOURCE@ needs a multicast GROUP";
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
