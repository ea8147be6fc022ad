// UTF-8 output of the module's UTF-16 text.
#pragma once

#include <span>
#include <string>

namespace ttx::tool {

// Appends one code point; surrogates and other invalid values become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 units to UTF-8, pairing surrogates.
std::string Utf8(std::span<const std::uint16_t> units);

}  // namespace ttx::tool
