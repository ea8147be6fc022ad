// Numbers as a user types them on the command line or in a URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ttx::tool {

// A whole number, decimal or 0x hexadecimal, within [low, high].
std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low,
                                        std::int64_t high);

}  // namespace ttx::tool
