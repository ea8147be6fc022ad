// The demultiplexing thread: its batches carry the PES that a reader of the
// same blocks finds, in order, across batches, each with what the foresight
// gave for it; a failed read ends them with its message; and it stops when
// the data thread is done before the input.
#include "tools/teletext/playback/demux_ahead.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/encoder/demo_recording.h"

namespace ttx::tool {
namespace {

struct FoundPes {
    std::uint16_t pid;
    std::vector<std::uint8_t> bytes;
    std::uint32_t foreseen;
    bool operator==(const FoundPes&) const = default;
};

// A foresight whose answer tells the PES apart.
Foreseen Foresight(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    return {static_cast<std::uint32_t>(pes.size()) * 31u + pes.back() + pid};
}

// Twelve seconds of the demo service in blocks of 64 KB, many times over:
// several batches' worth.
std::vector<std::vector<std::uint8_t>> Blocks(int rounds) {
    std::ostringstream out;
    encoder::WriteDemoRecording(out, {.seconds = 12});
    const std::string stream = out.str();
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t at = 0; at < stream.size(); at += 64 << 10) {
            const std::string_view block = std::string_view(stream).substr(at, 64 << 10);
            blocks.emplace_back(block.begin(), block.end());
        }
    }
    return blocks;
}

// Gives the blocks in turn, then the end; or fails after failAfter of them.
BlockReader ReaderOf(const std::vector<std::vector<std::uint8_t>>& blocks,
                     std::size_t failAfter = SIZE_MAX) {
    return [&blocks, failAfter, next = std::size_t{0}](std::vector<std::uint8_t>& block,
                                                       std::string& error) mutable {
        if (next == failAfter) {
            error = "the disk went away";
            return false;
        }
        block = next < blocks.size() ? blocks[next++] : std::vector<std::uint8_t>{};
        return true;
    };
}

std::vector<FoundPes> TakeAll(DemuxAhead& demux, std::size_t& batches) {
    std::vector<FoundPes> found;
    DemuxedBatch batch;
    batches = 0;
    while (demux.Next(batch)) {
        ++batches;
        for (const DemuxedBatch::Pes& pes : batch.pes) {
            const auto bytes = batch.BytesOf(pes);
            found.push_back({pes.pid, {bytes.begin(), bytes.end()}, pes.foreseen.pages});
        }
    }
    return found;
}

// One PID's PES are assembled in the batch itself, several PIDs' apart.
class DemuxAheadPidsTest : public testing::TestWithParam<std::vector<std::uint16_t>> {};

TEST_P(DemuxAheadPidsTest, BatchesCarryWhatAReaderOfTheSameBlocksFinds) {
    const auto blocks = Blocks(8);
    const std::vector<std::uint16_t>& pids = GetParam();
    std::vector<FoundPes> expected;
    ts::TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        expected.push_back({pid, {pes.begin(), pes.end()}, Foresight(pid, pes).pages});
    });
    reader.SetAutoTeletext(false);
    for (const std::uint16_t pid : pids) reader.SelectPid(pid);
    for (const auto& block : blocks) reader.Feed(block);
    reader.Finish();
    ASSERT_FALSE(expected.empty());

    DemuxAhead demux(pids, ReadingCpu::dataThreads, ReaderOf(blocks), Foresight);
    std::size_t batches = 0;
    EXPECT_EQ(TakeAll(demux, batches), expected);
    EXPECT_GT(batches, 1u);
    EXPECT_TRUE(demux.Error().empty());
    EXPECT_EQ(demux.Stats().packets, reader.Stats().packets);
}

INSTANTIATE_TEST_SUITE_P(OneOrTwo, DemuxAheadPidsTest,
                         testing::Values(std::vector<std::uint16_t>{encoder::demoTeletextPid},
                                         std::vector<std::uint16_t>{encoder::demoTeletextPid,
                                                                    0x0300}));

TEST(DemuxAheadTest, AFailedReadEndsTheBatchesWithItsMessage) {
    const auto blocks = Blocks(1);
    DemuxAhead demux({encoder::demoTeletextPid}, ReadingCpu::dataThreads, ReaderOf(blocks, 3),
                     Foresight);
    std::size_t batches = 0;
    TakeAll(demux, batches);
    EXPECT_EQ(demux.Error(), "the disk went away");
}

TEST(DemuxAheadTest, StopsWhenTheDataThreadIsDoneFirst) {
    // An input without end: the thread reads ahead until it waits for the
    // data thread, which takes one batch and goes.
    const auto blocks = Blocks(1);
    DemuxAhead demux(
        {encoder::demoTeletextPid}, ReadingCpu::dataThreads,
        [&blocks, next = std::size_t{0}](std::vector<std::uint8_t>& block, std::string&) mutable {
            block = blocks[next++ % blocks.size()];
            return true;
        },
        Foresight);
    DemuxedBatch batch;
    EXPECT_TRUE(demux.Next(batch));
    // Stopped, its counts may be read while nothing reads on (ThreadSanitizer
    // sees the race otherwise).
    demux.Stop();
    EXPECT_GT(demux.Stats().packets, 0u);
    EXPECT_TRUE(demux.Error().empty());
}

}  // namespace
}  // namespace ttx::tool
