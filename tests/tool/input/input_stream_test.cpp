// Where a command's input ends and how it fails: a recording read to its
// end in blocks, the limits that end it early, and the inputs that cannot
// be opened, each with the message the user sees.
#include "tools/teletext/input/input_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ttx::tool {
namespace {

// A folder of its own for each test, gone when the test is done.
struct Scratch {
    Scratch()
        : folder(std::filesystem::path(testing::TempDir()) /
                 ("input-stream-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string File(const std::string& name, std::size_t size) const {
        const std::string path = (folder / name).string();
        std::ofstream out(path, std::ios::binary);
        for (std::size_t n = 0; n < size; ++n) out.put(static_cast<char>(n * 7));
        return path;
    }
    const std::filesystem::path folder;
};

TEST(InputStreamTest, EndsWhereTheInputOrItsLimitSays) {
    struct Case {
        const char* name;
        std::size_t size;
        bool follow;
        double idleSeconds;
        double durationSeconds;
        std::size_t expectedBytes;
    };
    // A recording of more than two of the stream's blocks, and one byte short.
    constexpr std::size_t size = (2 << 17) + 3;
    const Case cases[] = {
        {"a recording, to its end", size, false, 10, 0, size},
        {"an empty recording", 0, false, 10, 0, 0},
        // --duration is wall time where the input comes at its own pace; a
        // recording's is its stream time, which the playback keeps.
        {"a recording with a duration", size, false, 10, 1e-6, size},
        {"a followed file, its duration already past", size, true, 10, 1e-6, 0},
        // Not grown for --idle: a file still written to ends as a recording does.
        {"a followed file that stopped growing", size, true, 0, 0, size},
    };
    const Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputOptions options;
        options.input = scratch.File("input.ts", c.size);
        options.follow = c.follow;
        options.idleSeconds = c.idleSeconds;
        options.durationSeconds = c.durationSeconds;
        std::string error;
        const auto input = InputStream::Open(options, error);
        ASSERT_TRUE(input) << error;
        EXPECT_FALSE(input->Live());
        EXPECT_EQ(input->FileSize(), c.size);
        EXPECT_EQ(input->Recording(), c.size > 0 && !c.follow);
        std::vector<std::uint8_t> block;
        std::vector<std::uint8_t> all;
        for (;;) {
            ASSERT_TRUE(input->Next(block, error)) << error;
            if (block.empty()) break;
            all.insert(all.end(), block.begin(), block.end());
        }
        ASSERT_EQ(all.size(), c.expectedBytes);
        for (std::size_t n = 0; n < all.size(); ++n) {
            ASSERT_EQ(all[n], static_cast<std::uint8_t>(n * 7)) << n;
        }
        EXPECT_EQ(input->BytesRead(), c.expectedBytes);
        // The end stays the end.
        EXPECT_TRUE(input->Next(block, error));
        EXPECT_TRUE(block.empty());
        EXPECT_TRUE(error.empty()) << error;
    }
}

TEST(InputStreamTest, SaysWhyAnInputCannotBeOpened) {
    struct Case {
        const char* name;
        std::string input;
        std::string message;
    };
    const Scratch scratch;
    const std::string missing = (scratch.folder / "missing.ts").string();
    const std::string folder = scratch.folder.string();
    const Case cases[] = {
        {"a file that is not there", missing, "cannot open " + missing + ": "},
        {"a folder", folder, "cannot read " + folder + ": it is a folder"},
        {"a udp:// address without a port", "udp://239.1.1.1",
         "udp://239.1.1.1 is not udp://[SOURCE@]GROUP:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        InputOptions options;
        options.input = c.input;
        EXPECT_EQ(InputStream::Open(options, error), nullptr);
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

}  // namespace
}  // namespace ttx::tool
