// What `teletext info --format json` writes: the survey of a stream as one
// JSON object, for scripts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

// The name of a teletext descriptor entry's type (EN 300 468, table 100).
const char* TeletextTypeName(std::uint8_t type);

// The PTS timeline of the teletext stream that plays longest, as subtitles
// are timed; null where none has two PTS. Audio and video are left out: their
// PTS run out of order.
const ts::PtsTimeline* TeletextTimeline(const Survey& survey);

void WriteInfoJson(std::ostream& out, const std::string& name, const Survey& survey);

}  // namespace ttx::tool
