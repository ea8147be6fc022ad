// The paths of `teletext serve` that speak of the station rather than of
// one service's pages: the services found and the switch between them, what
// plays, and the search of the pages' text. The rest go to Route, on the
// service playing.
#pragma once

#include "tools/teletext/serve/http/http_server.h"
#include "tools/teletext/serve/serve_station.h"

namespace ttx::tool {

// A connection's thread. GET /api/services, /api/info, /api/search?q=WORDS
// and /services.js; POST /api/service/PID with no body, which plays that
// PID's service (refused, 403, when the request's Origin is another site:
// a page elsewhere may not change what plays). While the stream is awaited
// a page is 404 with "waiting for the stream".
HttpReply StationRoute(const HttpRequest& request, ServeStation& station);

}  // namespace ttx::tool
