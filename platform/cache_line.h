// The size of a cache line on the processors the module runs on.
#pragma once

#include <cstddef>

namespace ttx::platform {

// A lock or an event that threads on other cores take, each on a line of its
// own: on a shared line, taking one would evict the line of the other from
// the core that works with it.
inline constexpr std::size_t cacheLineSize = 64;

}  // namespace ttx::platform
