// The Host field a request must carry (RFC 9112 3.2), checked against the
// names the server answers to. A page that a browser opened elsewhere can
// reach a server on 127.0.0.1 through a name of its own that resolves there
// (DNS rebinding); the browser still sends that name, so a server that only
// answers to its own names keeps such pages out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/teletext/serve/http/http_request.h"

namespace ttx::tool {

// The names a server answers to beyond the loopback ones (localhost,
// 127.0.0.1, [::1]), which it always takes: its listening address, and
// any the user named. Compared without regard to case.
struct HostNames {
    std::vector<std::string> names;
};

// 0 when the request's one Host field names the server, without a port or
// with the one it listens on; 400 when there is no Host field, more than
// one, or one that is no host; 421 when it names another host or port.
int CheckHost(const HttpRequest& request, const HostNames& allowed, std::uint16_t port);

}  // namespace ttx::tool
