// Text inside the tool's JSON output (RFC 8259).
#pragma once

#include <string>
#include <string_view>

namespace ttx::tool {

// UTF-8 text as a JSON string, quoted, with quotes, backslashes and control
// characters escaped.
std::string JsonString(std::string_view text);

}  // namespace ttx::tool
