// Each PES is held after a tag of six bytes: its PID and its length, little
// endian. A PES never straddles two blocks.
#include "tools/teletext/pes_spool.h"

#include <algorithm>

namespace ttx::tool {
namespace {

constexpr std::size_t tagSize = 6;
// Large enough to be few, small enough that the last one's unused room
// costs little.
constexpr std::size_t blockSize = 4u << 20;

}  // namespace

void PesSpool::Append(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    const std::size_t size = tagSize + pes.size();
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < size) {
        blocks.emplace_back().reserve(std::max(blockSize, size));
    }
    std::vector<std::uint8_t>& block = blocks.back();
    const auto length = static_cast<std::uint32_t>(pes.size());
    const std::uint8_t tag[tagSize] = {
        static_cast<std::uint8_t>(pid),          static_cast<std::uint8_t>(pid >> 8),
        static_cast<std::uint8_t>(length),       static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    block.insert(block.end(), tag, tag + tagSize);
    block.insert(block.end(), pes.begin(), pes.end());
    bytes += size;
}

void PesSpool::Replay(std::uint16_t pid,
                      const std::function<void(std::span<const std::uint8_t>)>& play) const {
    for (const std::vector<std::uint8_t>& block : blocks) {
        std::size_t at = 0;
        while (at < block.size()) {
            const std::uint8_t* tag = block.data() + at;
            const auto recordPid = static_cast<std::uint16_t>(tag[0] | tag[1] << 8);
            const std::size_t length =
                static_cast<std::size_t>(tag[2]) | static_cast<std::size_t>(tag[3]) << 8 |
                static_cast<std::size_t>(tag[4]) << 16 | static_cast<std::size_t>(tag[5]) << 24;
            if (recordPid == pid) play(std::span<const std::uint8_t>(tag + tagSize, length));
            at += tagSize + length;
        }
    }
}

}  // namespace ttx::tool
