// The PES of a stream's teletext PIDs, kept in the order they came, so that
// a command that reads its input once can play them through the module once
// for each of several pages (ISO/IEC 13818-1, EN 300 472).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ttx::tool {

// Held in memory, in blocks of a few megabytes so that it grows without
// copying what it holds. One thread uses it.
class PesSpool {
  public:
    void Append(std::uint16_t pid, std::span<const std::uint8_t> pes);

    // Calls play with each PES of pid, in the order they were appended.
    void Replay(std::uint16_t pid,
                const std::function<void(std::span<const std::uint8_t>)>& play) const;

    // What it holds, PES and their tags.
    std::uint64_t Bytes() const { return bytes; }

  private:
    std::vector<std::vector<std::uint8_t>> blocks;
    std::uint64_t bytes = 0;
};

}  // namespace ttx::tool
