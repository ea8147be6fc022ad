// Seconds and PIDs as the tool writes them in its messages and reports.
#include "tools/teletext/text/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {
namespace {

TEST(SecondsText, FixedDecimalsOrTheShortestForm) {
    struct Case {
        double seconds;
        std::optional<int> decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        // As a user gave them (--duration, --idle): no trailing zeros, and
        // printf's exponent for the largest.
        {10, std::nullopt, "10"},
        {0.5, std::nullopt, "0.5"},
        {0.001, std::nullopt, "0.001"},
        {31.0e6, std::nullopt, "3.1e+07"},
        // Milliseconds as seconds: exact to the millisecond, signed.
        {61.001, 3, "61.001"},
        {0, 3, "0.000"},
        {-1.5, 3, "-1.500"},
        {-0.001, 3, "-0.001"},
        {95443.717, 3, "95443.717"},
        // A duration to the tenth, rounded.
        {3723.456, 1, "3723.5"},
        {59.94, 1, "59.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SecondsText(c.seconds, c.decimals), c.text);
    }
}

TEST(MillisecondsText, ThreeDecimalsExactly) {
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0, "0.000"},
        {1, "0.001"},
        {61001, "61.001"},
        {95443717, "95443.717"},
        // Beyond a double's exact integers the text still comes from the count.
        {18446744073709551615u, "18446744073709551.615"},
    };
    for (const auto& [ms, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MillisecondsText(ms), text);
    }
}

TEST(PidText, FourUpperCaseHexDigits) {
    struct Case {
        std::uint16_t pid;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0x0000, "0x0000"}, {0x0011, "0x0011"}, {0x0200, "0x0200"},
        {0x1ABC, "0x1ABC"}, {0x1FFF, "0x1FFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(PidText(c.pid), c.text);
}

}  // namespace
}  // namespace ttx::tool
