// The pacing's foresight against the module's own decoder: on pages, hex
// pages, damaged bytes and records cut short, the completions it foresees for
// each record are the ones the decoder makes, and the magazines it takes to
// be open are the decoder's.
#include "tools/teletext/playback/completion_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/teletext/decoder_fixture.h"
#include "tools/teletext/playback/end_of_input.h"

namespace ttx::tool {
namespace {

using test::Record;

// Pages of three magazines, with time-filling headers and a hex page among
// them, some records with a PTS; then the same records with bytes changed at
// random, some cut short.
std::vector<Record> DamagedStream() {
    std::vector<Record> records;
    for (int n = 0; n < 60; ++n) {
        const auto page = static_cast<std::uint16_t>(0x100 * (1 + n % 3) + n % 10);
        std::vector<encoder::TeletextPacket> packets = {
            test::Header(page, static_cast<std::uint16_t>(n % 4)),
            encoder::DisplayRowPacket(1 + n % 3, 1 + n % 25, "row"),
            test::Header(n % 7 == 0 ? 0x2FA : 0x8FF)};
        records.push_back(
            test::Pes(packets, n % 2 == 0 ? std::optional<std::uint64_t>(n) : std::nullopt));
    }
    std::mt19937 random(24);
    const std::size_t whole = records.size();
    for (int round = 0; round < 4; ++round) {
        for (std::size_t n = 0; n < whole; ++n) {
            Record damaged = records[n];
            std::uniform_int_distribution<std::size_t> place(0, damaged.size() - 1);
            for (int flip = 0; flip < 6; ++flip) {
                damaged[place(random)] = static_cast<std::uint8_t>(random());
            }
            if (random() % 4 == 0) damaged.resize(place(random));
            records.push_back(damaged);
        }
    }
    return records;
}

TEST(CompletionModelTest, ForeseesTheDecodersCompletionsRecordByRecord) {
    const std::vector<Record> records = DamagedStream();
    for (const bool readsPts : {false, true}) {
        SCOPED_TRACE(readsPts ? "reads the PTS" : "no PTS read");
        test::DecoderRun run(readsPts);
        CompletionModel model(readsPts);
        // The page the stream completes first is told apart from the others.
        std::int32_t awaited = 0;
        std::size_t total = 0;
        std::size_t awaitedRecords = 0;
        for (std::size_t n = 0; n < records.size(); ++n) {
            const std::size_t before = run.completed.size();
            run.Feed(records[n]);
            if (awaited == 0 && run.completed.size() > before) {
                awaited = run.completed[before].buffer.record.pageNumber;
            }
            model.Await({awaited});
            const Foreseen foreseen = model.Feed(records[n]);
            ASSERT_EQ(foreseen.pages, run.completed.size() - before) << "record " << n;
            const bool completesAwaited =
                std::any_of(run.completed.begin() + static_cast<std::ptrdiff_t>(before),
                            run.completed.end(), [&](const test::CompletedPage& page) {
                                return page.buffer.record.pageNumber == awaited;
                            });
            ASSERT_EQ(foreseen.awaited, completesAwaited) << "record " << n;
            total += foreseen.pages;
            awaitedRecords += foreseen.awaited ? 1 : 0;
        }
        EXPECT_GT(total, records.size() / 2);
        EXPECT_GT(awaitedRecords, 1u);

        // The closing headers complete each magazine the model takes to be
        // open; after them the decoder has none open.
        const std::vector<int> open = model.OpenMagazines();
        std::size_t before = run.completed.size();
        run.Feed(ClosingHeadersPes(open));
        EXPECT_EQ(run.completed.size() - before, open.size());
        before = run.completed.size();
        run.Feed(ClosingHeadersPes({1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(run.completed.size(), before);
    }
}

}  // namespace
}  // namespace ttx::tool
