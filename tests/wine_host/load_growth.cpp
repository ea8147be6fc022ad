// Measures what loading and freeing the module DLL leaves behind: rounds of
// each kind (load_rounds.h) after a warm-up, and the growth per round of the
// busy heap bytes and blocks over every heap of the process and of the
// private bytes. With --survivors it also lists the blocks that the rounds
// left, grouped by heap and size, with the first bytes of one of each group.
// With --dll it measures plain loads of another DLL, for comparison.
//   load_growth [--rounds N] [--warmup N] [--survivors] [--dll PATH]
#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "tests/wine_host/heap_census.h"
#include "tests/wine_host/load_rounds.h"

namespace {

using ttx::test::HeapBlock;
using ttx::test::HeapCensus;
using ttx::test::LoadRounds;
using ttx::test::RoundKind;

int bytesShown = 24;

struct Options {
    int rounds = 1000;
    int warmup = 50;
    bool survivors = false;
    std::string dll;
};

const char* HeapName(std::uintptr_t heap) {
    if (heap == reinterpret_cast<std::uintptr_t>(GetProcessHeap())) return "process heap";
    if (heap == static_cast<std::uintptr_t>(_get_heap_handle())) return "C runtime heap";
    return "other heap";
}

bool ByAddress(const HeapBlock& a, const HeapBlock& b) {
    return std::pair(a.heap, a.address) < std::pair(b.heap, b.address);
}

// The blocks of after that before lacks, as (heap, size) and their count,
// with one address of each.
void ListSurvivors(HeapCensus& before, HeapCensus& after, int rounds) {
    auto* first = const_cast<HeapBlock*>(before.begin());
    std::sort(first, first + before.BlockCount(), ByAddress);
    auto* second = const_cast<HeapBlock*>(after.begin());
    std::sort(second, second + after.BlockCount(), ByAddress);
    std::map<std::pair<std::uintptr_t, std::size_t>, std::pair<int, std::uintptr_t>> groups;
    const HeapBlock* old = before.begin();
    for (const HeapBlock& block : after) {
        while (old != before.end() && ByAddress(*old, block)) ++old;
        const bool same = old != before.end() && old->heap == block.heap &&
                          old->address == block.address && old->size == block.size;
        if (same) continue;
        auto& group = groups[{block.heap, block.size}];
        if (group.first++ == 0) group.second = block.address;
    }
    for (const auto& [key, group] : groups) {
        if (group.first * 4 < rounds) continue;
        std::printf("    %-14s size %6zu: %5d blocks, first bytes", HeapName(key.first), key.second,
                    group.first);
        const auto* bytes = reinterpret_cast<const unsigned char*>(group.second);
        for (std::size_t at = 0; at < std::min<std::size_t>(key.second, bytesShown); ++at) {
            std::printf(" %02x", bytes[at]);
        }
        std::printf("\n");
    }
}

bool Measure(const char* name, RoundKind kind, const Options& options) {
    LoadRounds rounds(options.dll);
    for (int round = 0; round < options.warmup; ++round) {
        if (!rounds.Run(kind)) return false;
    }
    static HeapCensus before;
    static HeapCensus after;
    const std::uint64_t privateBefore = ttx::test::PrivateBytes();
    const std::uintptr_t handleBefore = ttx::test::LowestFreeHandle();
    const std::uint32_t slotBefore = ttx::test::LowestFreeTlsSlot();
    if (!before.Take()) return false;
    for (int round = 0; round < options.rounds; ++round) {
        if (!rounds.Run(kind)) return false;
    }
    if (!after.Take()) return false;
    const std::uint64_t privateAfter = ttx::test::PrivateBytes();
    const double perRound = 1.0 / options.rounds;
    std::printf(
        "%-8s heap %9.1f B/round, %6.2f blocks/round; private %9.1f B/round;"
        " lowest free handle %+ld, TLS slot %+ld\n",
        name,
        (static_cast<double>(after.BusyBytes()) - static_cast<double>(before.BusyBytes())) *
            perRound,
        (static_cast<double>(after.BlockCount()) - static_cast<double>(before.BlockCount())) *
            perRound,
        (static_cast<double>(privateAfter) - static_cast<double>(privateBefore)) * perRound,
        static_cast<long>(ttx::test::LowestFreeHandle() - handleBefore),
        static_cast<long>(ttx::test::LowestFreeTlsSlot() - slotBefore));
    if (options.survivors) ListSurvivors(before, after, options.rounds);
    std::fflush(stdout);
    return true;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        const bool valued = at + 1 < argc;
        if (option == "--rounds" && valued) {
            options.rounds = std::max(1, std::atoi(argv[++at]));
        } else if (option == "--warmup" && valued) {
            options.warmup = std::max(0, std::atoi(argv[++at]));
        } else if (option == "--dll" && valued) {
            options.dll = argv[++at];
        } else if (option == "--bytes" && valued) {
            bytesShown = std::max(0, std::atoi(argv[++at]));
        } else if (option == "--survivors") {
            options.survivors = true;
        } else {
            std::fprintf(
                stderr,
                "usage: load_growth [--rounds N] [--warmup N] [--survivors] [--dll PATH]\n");
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    const std::pair<const char*, RoundKind> kinds[] = {
        {"load", RoundKind::load}, {"enable", RoundKind::enable}, {"channel", RoundKind::channel}};
    for (const auto& [name, kind] : kinds) {
        if (!options.dll.empty() && kind != RoundKind::load) break;
        if (!Measure(name, kind, options)) {
            std::fprintf(stderr, "load_growth: a round of %s failed\n", name);
            return 1;
        }
    }
    return 0;
}
