// Replays every input kept under fuzz/regressions/<target>/ through its fuzz
// target, as the fuzzer ran it when it found the fault. A target that sees a
// rule broken aborts, which fails the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace ttx::fuzz {
namespace {

// Pairs a fuzz entry point with `name`, which is also the folder under the regressions root that
// holds its inputs, so the two must match exactly.
struct Target {
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
};

const Target targets[] = {
    {"decode_packet", &DecodePacketInput},   {"host_boundary", &HostBoundaryInput},
    {"ts_reader", &TsReaderInput},           {"http_request", &HttpRequestInput},
    {"teletext_steps", &TeletextStepsInput}, {"page_rendering", &PageRenderingInput},
    {"subtitle_cues", &SubtitleCuesInput},   {"survey", &SurveyInput},
};

// Lists the regular files directly in `dir`, without descending into subfolders. A missing folder
// gives an empty list, so a target with no kept inputs needs no folder.
std::vector<std::filesystem::path> KeptInputs(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(dir)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the replay order repeatable.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(FuzzRegressionsTest, EveryKeptInputRunsThroughItsTarget) {
    const std::filesystem::path root = TELETEXT_FUZZ_REGRESSIONS_DIR;
    // Without this check a wrong root would yield empty lists for every target and the test would
    // pass having replayed nothing.
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root.string();
    int replayed = 0;
    for (const Target& target : targets) {
        for (const std::filesystem::path& input : KeptInputs(root / target.name)) {
            SCOPED_TRACE(input.string());
            // Binary mode keeps the bytes exact where text mode would translate line endings.
            std::ifstream in(input, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            // An empty file arrives as size 0, possibly with a null pointer.
            target.run(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    RecordProperty("replayed", replayed);
}

}  // namespace
}  // namespace ttx::fuzz
