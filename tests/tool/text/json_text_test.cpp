// JSON strings (RFC 8259, section 7): quoted, with the quote, the backslash
// and every control character below U+0020 escaped, and everything else,
// UTF-8 included, as it came.
#include "tools/teletext/text/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ttx::tool {
namespace {

TEST(JsonTextTest, EscapesWhatAJsonStringCannotHoldAndNothingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"empty", "", R"("")"},
        {"plain", "BBC ONE 100", R"("BBC ONE 100")"},
        {"quote", "say \"hi\"", R"("say \"hi\"")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"backslash before a quote", "\\\"", R"("\\\"")"},
        // Control characters as \u escapes, the short forms (\n, \t) unused.
        {"zero", std::string("a\0b", 3), R"("a\u0000b")"},
        {"new line and tab", "a\nb\tc", R"("a\u000ab\u0009c")"},
        {"carriage return", "\r", R"("\u000d")"},
        {"last control character", "\x1F", R"("\u001f")"},
        {"escape", "\x1B[0m", R"("\u001b[0m")"},
        // Allowed as they are.
        {"space", " ", R"(" ")"},
        {"delete", "\x7F", "\"\x7F\""},
        {"slash", "1/2", R"("1/2")"},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text), c.json);
    }
}

TEST(JsonTextTest, PassesBytesThatAreNotUtf8Through) {
    // The text comes from the tool's own UTF-8 encoding; bytes above 0x7F are
    // never taken for control characters, whatever the sign of char.
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"lone continuation byte", "\x80"},
        {"overlong slash", "\xC0\xAF"},
        {"cut sequence", "\xE2\x82"},
        {"high bytes", "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text), "\"" + c.text + "\"");
    }
}

}  // namespace
}  // namespace ttx::tool
