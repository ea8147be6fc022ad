// The Host field is uri-host [":" port] (RFC 3986 3.2.2): an IPv6 address in
// brackets, or a name or IPv4 address, with a decimal port that may be empty.
#include "tools/teletext/serve/http/http_host.h"

#include <string_view>

namespace ttx::tool {
namespace {

// The IPv6 entry keeps its brackets because SplitHost leaves them on the host it returns.
constexpr std::string_view loopbackNames[] = {"localhost", "127.0.0.1", "[::1]"};

// A percent sign is not among them, so a percent-encoded name ends in 400.
bool IsHostChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("-._~").find(c) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Splits the value into its host and its port (empty when none is given).
// False when it is no host.
bool SplitHost(std::string_view value, std::string_view& host, std::string_view& port) {
    std::size_t hostEnd = 0;
    if (!value.empty() && value[0] == '[') {
        hostEnd = value.find(']');
        if (hostEnd == std::string_view::npos) return false;
        ++hostEnd;
        // For "[::1]:8080" hostEnd is now 5, so this checks the three characters "::1" between the
        // brackets.
        for (const char c : value.substr(1, hostEnd - 2)) {
            if (!IsHostChar(c) && c != ':') return false;
        }
    } else {
        // Without brackets the first colon ends the host, so a bare "::1" gives an empty host and
        // is refused below.
        hostEnd = value.find(':');
        if (hostEnd == std::string_view::npos) hostEnd = value.size();
        for (const char c : value.substr(0, hostEnd)) {
            if (!IsHostChar(c)) return false;
        }
    }
    host = value.substr(0, hostEnd);
    port = value.substr(hostEnd);
    if (host.empty() || host == "[]") return false;
    if (port.empty()) return true;
    // Only a bracketed host can fail here, as in "[::1]x".
    if (port[0] != ':') return false;
    port.remove_prefix(1);
    // Five digits keep the number at 99999 or less, so std::stoul in CheckHost cannot overflow and
    // throw.
    if (port.size() > 5) return false;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Names are compared as text, not as addresses: "[0:0:0:0:0:0:0:1]" does not match "[::1]".
bool NamesServer(std::string_view host, const HostNames& allowed) {
    for (const std::string_view name : loopbackNames) {
        if (EqualsIgnoringCase(host, name)) return true;
    }
    for (const std::string& name : allowed.names) {
        if (EqualsIgnoringCase(host, name)) return true;
    }
    return false;
}

}  // namespace

int CheckHost(const HttpRequest& request, const HostNames& allowed, std::uint16_t port) {
    const std::string* value = nullptr;
    for (const auto& [name, fieldValue] : request.fields) {
        if (name != "host") continue;
        // A second Host field is refused even when it repeats the first.
        if (value) return 400;
        value = &fieldValue;
    }
    std::string_view host;
    std::string_view portText;
    if (!value || !SplitHost(*value, host, portText)) return 400;
    if (!NamesServer(host, allowed)) return 421;
    // Compared as numbers, so "08080" matches 8080; "localhost:" has an empty port and passes like
    // "localhost".
    if (!portText.empty() && std::stoul(std::string(portText)) != port) return 421;
    return 0;
}

}  // namespace ttx::tool
