// The progress line of several inputs, and the messages that wipe it: drawn
// once a run has lasted a second, overwritten in place, never left under a
// message.
#include "tools/teletext/output/batch_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "tools/teletext/output/diagnostics.h"

namespace ttx::tool {
namespace {

using std::chrono::milliseconds;

// Takes what is written to std::cerr while it lives, and a clock the test
// moves.
class BatchProgressTest : public ::testing::Test {
  protected:
    BatchProgressTest() : saved(std::cerr.rdbuf(seen.rdbuf())) {}
    ~BatchProgressTest() override {
        ClearStatus();
        SetSubject({});
        std::cerr.rdbuf(saved);
    }

    BatchProgress::Clock Clock() {
        return [this] { return now; };
    }

    std::string Taken() {
        const std::string text = seen.str();
        seen.str({});
        return text;
    }

    std::chrono::steady_clock::time_point now{};
    std::ostringstream seen;
    std::streambuf* saved;
};

TEST_F(BatchProgressTest, DrawnOnceTheRunHasLastedASecondAndOverwrittenInPlace) {
    BatchProgress progress(12, true, Clock());
    progress.Start(0, "first.ts");
    now += milliseconds(999);
    progress.Start(1, "a.ts");
    EXPECT_EQ(Taken(), "") << "a run shorter than a second leaves no trace";
    now += milliseconds(1);
    progress.Start(2, "archive/long-name.ts");
    EXPECT_EQ(Taken(), "\r3 of 12 inputs, archive/long-name.ts");
    // A shorter line wipes what the longer one left.
    progress.Start(3, "b.ts");
    EXPECT_EQ(Taken(), "\r4 of 12 inputs, b.ts" + std::string(16, ' '));
    progress.Clear();
    EXPECT_EQ(Taken(), "\r" + std::string(20, ' ') + "\r");
    progress.Clear();
    EXPECT_EQ(Taken(), "") << "nothing is left to wipe";
}

TEST_F(BatchProgressTest, NeverDrawnWhenNotWanted) {
    BatchProgress progress(3, false, Clock());
    now += std::chrono::seconds(5);
    progress.Start(1, "b.ts");
    progress.Clear();
    EXPECT_EQ(Taken(), "");
}

TEST_F(BatchProgressTest, AMessageStartsOnACleanLineNamingItsInput) {
    BatchProgress progress(2, true, Clock());
    now += std::chrono::seconds(2);
    progress.Start(1, "b.ts");
    SetSubject("b.ts");
    Fail(exitBadInput, "cannot open b.ts");
    SetSubject({});
    Fail(exitBadInput, "1 of 2 inputs failed: b.ts");
    progress.Clear();
    EXPECT_EQ(Taken(), "\r2 of 2 inputs, b.ts\r" + std::string(19, ' ') +
                           "\rteletext: b.ts: cannot open b.ts\n"
                           "teletext: 1 of 2 inputs failed: b.ts\n");
}

}  // namespace
}  // namespace ttx::tool
