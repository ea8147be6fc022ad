// Seconds as the tool writes them, in its messages and reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ttx::tool {

// With `decimals` digits after the point, rounded half away from zero as
// printf does (61.001, 3723.5); without, in the shortest form that gives the
// value back, as a user types it (10, 0.5).
std::string SecondsText(double seconds, std::optional<int> decimals = std::nullopt);

// A count of milliseconds as seconds with three decimals (61.001), exactly.
std::string MillisecondsText(std::uint64_t ms);

}  // namespace ttx::tool
