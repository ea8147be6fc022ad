// Text as a JSON string (RFC 8259): quoted, with quotes, backslashes and
// control characters escaped.
#pragma once

#include <string>

namespace ttx::tool {

std::string JsonQuoted(const std::string& text);

}  // namespace ttx::tool
