// The paths of `teletext serve`: the viewer's documents, the JSON API they
// draw from and the event stream that tells them what arrived. Nothing here
// reads a file: the documents are built into the tool.
#pragma once

#include <cstdint>

#include "tools/teletext/pages/page_drawing.h"
#include "tools/teletext/serve/http/http_server.h"
#include "tools/teletext/serve/serve_channel.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

struct ServeContext {
    ServedChannel& channel;
    PageDrawing& drawing;  // the pages' letters
    CueSource subtitles;   // its page 0: none
};

// A connection's thread. GET only (405 otherwise); 404 for an unknown path
// or a page not received; 400 for a page outside 100 to 899 or a subpage
// outside 0 to 99.
HttpReply Route(const HttpRequest& request, ServeContext& context);

}  // namespace ttx::tool
