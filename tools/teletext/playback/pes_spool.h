// The PES of a stream's teletext PIDs, kept in the order they came, so that
// a command that reads its input once can play them through the module once
// for each of several channels (ISO/IEC 13818-1, EN 300 472).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tools/teletext/system/temporary_file.h"

namespace ttx::tool {

// Each PID's PES apart, in blocks, so that a pass replays its own PID's
// alone and the spool grows without copying what it holds. Up to
// memoryLimit bytes stay in memory; beyond, the oldest blocks of the PID
// that holds the most go to a temporary file of that PID: the PES of a full
// service are most of an input that may last for hours, and teletext.exe is
// a 32-bit process. One thread uses it; every Append comes before the first
// Replay.
class PesSpool {
  public:
    static constexpr std::size_t defaultMemoryLimit = 4u << 20;

    explicit PesSpool(std::size_t memoryLimit = defaultMemoryLimit) : limit(memoryLimit) {}

    // False with a message when the temporary file cannot be written.
    bool Append(std::uint16_t pid, std::span<const std::uint8_t> pes, std::string& error);

    // Calls play with each PES of pid, in the order they were appended.
    // False with a message when the temporary file cannot be read back.
    bool Replay(std::uint16_t pid, const std::function<void(std::span<const std::uint8_t>)>& play,
                std::string& error);

  private:
    struct PidSpool {
        std::deque<std::vector<std::uint8_t>> blocks;  // in memory, after those in the file
        std::size_t memoryBytes = 0;                   // the capacity of the blocks in memory
        TemporaryFile file;
        std::vector<std::size_t> spilledSizes;  // of the blocks in the file, in order
    };

    // Makes room in memory for a block of `size` bytes.
    bool MakeRoom(std::size_t size, std::string& error);
    // The oldest block of spool goes to its file.
    static bool Spill(PidSpool& spool, std::string& error);

    std::size_t limit;
    std::map<std::uint16_t, PidSpool> pids;
    std::size_t memoryBytes = 0;  // of every PID
};

}  // namespace ttx::tool
