// libzvbi over a recording, for bench/compare: the teletext PES of the file
// are read first (the project's transport-stream reader), then fed to
// libzvbi's demultiplexer and decoder, which alone are timed.
//   zvbi_pages REC.ts   prints: pes=N bytes=N pages=N seconds=S
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/zvbi_decoder.h"
#include "tools/ts/ts_reader.h"

int main(int argc, char** argv) {
    CLI::App app("libzvbi over a recording's teletext PES, for bench/compare.", "zvbi_pages");
    std::string path;
    app.add_option("REC", path, "the recording")->required();
    CLI11_PARSE(app, argc, argv);
    std::vector<std::vector<std::uint8_t>> packets;
    std::uint64_t bytes = 0;
    ttx::ts::TsReader reader([&](std::uint16_t, std::span<const std::uint8_t> pes) {
        packets.emplace_back(pes.begin(), pes.end());
        bytes += pes.size();
    });
    if (!ttx::ts::ReadTsFile(path, reader)) {
        std::fprintf(stderr, "zvbi_pages: cannot read %s\n", path.c_str());
        return 1;
    }
    ttx::bench::ZvbiDecoder zvbi;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& pes : packets) zvbi.Feed(pes);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("pes=%zu bytes=%llu pages=%lld seconds=%.6f\n", packets.size(),
                static_cast<unsigned long long>(bytes), static_cast<long long>(zvbi.Pages()),
                elapsed.count());
    return 0;
}
