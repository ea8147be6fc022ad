// Writes other forms of a 188-byte recording into the current folder, for
// the cases that check the tool reads them as the original:
//   NAME.m2ts     each packet after a 4-byte arrival timestamp (192 bytes)
//   NAME.204.ts   each packet followed by 16 parity bytes (204 bytes)
//   NAME.flip.ts  bit 0 of byte 1 of the first packet flipped: its PID is
//                 another one, as a single damaged packet gives
// Usage: ts_rewrap RECORDING...  (NAME is the recording's file name without
// its folder and .ts); a missing recording is left out with a message.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fixture_file.h"

namespace {

constexpr std::size_t packetSize = 188;
constexpr std::size_t parityBytes = 16;

using Bytes = std::vector<std::uint8_t>;

bool Load(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Save(const std::string& name, const Bytes& bytes) {
    return ttx::test::WriteFixtureFile("ts_rewrap", name, bytes);
}

// The packets in frames; a cut final packet stays cut, in its frame.
Bytes Framed(const Bytes& ts, std::size_t frameSize) {
    Bytes out;
    for (std::size_t at = 0; at < ts.size(); at += packetSize) {
        const std::size_t size = std::min(packetSize, ts.size() - at);
        if (frameSize == 192) {
            // A 27 MHz arrival clock, two copy-permission bits clear.
            const auto stamp = static_cast<std::uint32_t>(at * 1234u & 0x3FFFFFFFu);
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<std::uint8_t>(stamp >> shift));
            }
        }
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(at),
                   ts.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (frameSize == 204 && size == packetSize) out.insert(out.end(), parityBytes, 0x5A);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool written = true;
    for (int i = 1; i < argc; ++i) {
        Bytes ts;
        if (!Load(argv[i], ts)) {
            std::cerr << "ts_rewrap: cannot read " << argv[i] << '\n';
            continue;
        }
        const std::string name = std::filesystem::path(argv[i]).stem().string();
        written = Save(name + ".m2ts", Framed(ts, 192)) && written;
        written = Save(name + ".204.ts", Framed(ts, 204)) && written;
        if (ts.size() > 1) ts[1] ^= 0x01;
        written = Save(name + ".flip.ts", ts) && written;
    }
    return written ? 0 : 1;
}
