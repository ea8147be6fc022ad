// Each PES is held after a tag of six bytes: its PID and its length, little
// endian. A PES never straddles two blocks, so that a block read back from
// the file is whole.
#include "tools/teletext/playback/pes_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ttx::tool {
namespace {

constexpr std::size_t tagSize = 6;
// Small, so that a block going to the file (with the data thread's other
// work waiting) costs no more than the module's ring holds of its work.
constexpr std::size_t blockSize = 64u << 10;

// Steps from tag to tag, so block must begin at a tag and hold only whole records. The span given
// to play points into block and is good only as long as block is.
void PlayBlock(std::span<const std::uint8_t> block, std::uint16_t pid,
               const std::function<void(std::span<const std::uint8_t>)>& play) {
    std::size_t at = 0;
    while (at < block.size()) {
        const std::uint8_t* tag = block.data() + at;
        const auto recordPid = static_cast<std::uint16_t>(tag[0] | tag[1] << 8);
        // Each byte is widened before its shift: as a promoted int, a top byte of 128 or more
        // would reach the sign bit. The bytes 2C 01 00 00 give 300.
        const std::size_t length =
            static_cast<std::size_t>(tag[2]) | static_cast<std::size_t>(tag[3]) << 8 |
            static_cast<std::size_t>(tag[4]) << 16 | static_cast<std::size_t>(tag[5]) << 24;
        if (recordPid == pid) play(block.subspan(at + tagSize, length));
        at += tagSize + length;
    }
}

}  // namespace

// Appends to the PID's last block, or opens a new one when tag and PES do not fit there together.
// The inserts stay within the reserved capacity, so the block never reallocates and the byte
// counts stay right.
bool PesSpool::Append(std::uint16_t pid, std::span<const std::uint8_t> pes, std::string& error) {
    const std::size_t size = tagSize + pes.size();
    PidSpool& spool = pids[pid];
    if (spool.blocks.empty() ||
        spool.blocks.back().capacity() - spool.blocks.back().size() < size) {
        // A PES too large for a usual block gets one of its own: 70000 bytes need 70006 with the
        // tag, more than 65536.
        const std::size_t capacity = std::max(blockSize, size);
        if (!MakeRoom(capacity, error)) return false;
        spool.blocks.emplace_back().reserve(capacity);
        // Counts what reserve really gave, which may exceed what was asked; Spill and MakeRoom
        // subtract the same capacity.
        spool.memoryBytes += spool.blocks.back().capacity();
        memoryBytes += spool.blocks.back().capacity();
    }
    std::vector<std::uint8_t>& block = spool.blocks.back();
    const auto length = static_cast<std::uint32_t>(pes.size());
    const std::uint8_t tag[tagSize] = {
        static_cast<std::uint8_t>(pid),          static_cast<std::uint8_t>(pid >> 8),
        static_cast<std::uint8_t>(length),       static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    block.insert(block.end(), tag, tag + tagSize);
    block.insert(block.end(), pes.begin(), pes.end());
    return true;
}

// Spills one block at a time until the new one fits. With a limit of 4 MiB and blocks of exactly
// 64 KiB, 64 fit and the 65th sends one to a file.
bool PesSpool::MakeRoom(std::size_t size, std::string& error) {
    while (memoryBytes + size > limit) {
        // The PID that holds the most; its last block stays, being filled.
        PidSpool* largest = nullptr;
        for (auto& [pid, spool] : pids) {
            if (spool.blocks.size() > 1 && (!largest || spool.memoryBytes > largest->memoryBytes)) {
                largest = &spool;
            }
        }
        // No PID has a block to spare, so a last block goes too, perhaps that of the PID being
        // appended to; Append then opens its new block in an empty deque.
        if (largest == nullptr) {
            for (auto& [pid, spool] : pids) {
                if (!spool.blocks.empty() &&
                    (!largest || spool.memoryBytes > largest->memoryBytes)) {
                    largest = &spool;
                }
            }
        }
        // Nothing is left in memory to spill: a block larger than the whole limit is let through.
        if (largest == nullptr) return true;
        // Taken before Spill, which destroys the block and adjusts only its own PID's count.
        const std::size_t freed = largest->blocks.front().capacity();
        if (!Spill(*largest, error)) return false;
        memoryBytes -= freed;
    }
    return true;
}

bool PesSpool::Spill(PidSpool& spool, std::string& error) {
    if (!spool.file) {
        spool.file = OpenTemporaryFile(error);
        if (!spool.file) return false;
    }
    const std::vector<std::uint8_t>& oldest = spool.blocks.front();
    if (std::fwrite(oldest.data(), 1, oldest.size(), spool.file.get()) != oldest.size()) {
        error = std::string("cannot write the temporary file: ") + std::strerror(errno);
        return false;
    }
    // Blocks lie in the file without separators, so these sizes alone tell Replay where each ends.
    spool.spilledSizes.push_back(oldest.size());
    spool.memoryBytes -= oldest.capacity();
    spool.blocks.pop_front();
    return true;
}

// The file's blocks come first, being older than those in memory. Nothing is consumed, so a PID
// can be replayed again; one never appended plays nothing and succeeds.
bool PesSpool::Replay(std::uint16_t pid,
                      const std::function<void(std::span<const std::uint8_t>)>& play,
                      std::string& error) {
    const auto found = pids.find(pid);
    if (found == pids.end()) return true;
    PidSpool& spool = found->second;
    if (spool.file) {
        // From write to read: the stream's position must be set between.
        if (std::fflush(spool.file.get()) != 0 || std::fseek(spool.file.get(), 0, SEEK_SET) != 0) {
            error = std::string("cannot read the temporary file back: ") + std::strerror(errno);
            return false;
        }
        std::vector<std::uint8_t> block;
        for (const std::size_t size : spool.spilledSizes) {
            // One buffer serves every spilled block, so play must not keep its span after
            // returning.
            block.resize(size);
            if (std::fread(block.data(), 1, size, spool.file.get()) != size) {
                error = "cannot read the temporary file back: " +
                        std::string(std::ferror(spool.file.get()) ? std::strerror(errno)
                                                                  : "it is short");
                return false;
            }
            PlayBlock(block, pid, play);
        }
    }
    for (const std::vector<std::uint8_t>& block : spool.blocks) PlayBlock(block, pid, play);
    return true;
}

}  // namespace ttx::tool
