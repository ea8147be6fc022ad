// The mirrored event: its word and the event it mirrors agree after every
// sequence of changes, so that a skipped call never leaves a waiter behind.
#include "intake/mirrored_event.h"

#include <gtest/gtest.h>

#include <string>

namespace ttx {
namespace {

// Each step is 'S' (Set) or 'R' (Reset).
struct Case {
    std::string steps;
    bool signalled;
};

TEST(MirroredEventTest, WordAndEventAgreeAfterEveryChange) {
    const Case cases[] = {
        {"", false},    {"S", true},   {"SS", true},   {"R", false},    {"SR", false},
        {"SRR", false}, {"SRS", true}, {"RSRS", true}, {"SSRRS", true}, {"SSRR", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("steps \"" + c.steps + "\"");
        MirroredEvent event;
        platform::ManualResetEvent other;
        for (const char step : c.steps) {
            if (step == 'S') {
                event.Set();
            } else {
                event.Reset();
            }
            ASSERT_EQ(event.IsSet(), event.Event().IsSet());
        }
        EXPECT_EQ(event.IsSet(), c.signalled);
        if (c.signalled) {
            // A waiter finds the event signalled at once.
            EXPECT_EQ(platform::ManualResetEvent::WaitForFirstOf(event.Event(), other), 0);
        }
    }
}

}  // namespace
}  // namespace ttx
