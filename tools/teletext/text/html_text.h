// Text inside the HTML export: characters escaped for element content and
// attribute values, written as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ttx::tool {

// Appends one character, escaping &, <, > and the double quote.
void AppendHtmlChar(std::string& out, char32_t character);

// UTF-8 text escaped the same way.
std::string HtmlEscape(std::string_view utf8);

}  // namespace ttx::tool
