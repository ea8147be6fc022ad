// A PID as the tool writes it: four hexadecimal digits, as the PSI tables
// of ISO/IEC 13818-1 are commonly shown.
#pragma once

#include <cstdint>
#include <string>

namespace ttx::tool {

// 0x0200.
std::string PidText(std::uint16_t pid);

}  // namespace ttx::tool
