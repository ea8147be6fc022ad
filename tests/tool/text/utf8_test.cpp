// UTF-8 from code points and from the module's UTF-16 text (RFC 3629): the
// shortest form at every length boundary, and U+FFFD for what UTF-8 cannot
// carry (surrogates, values above U+10FFFF, a surrogate without its pair).
#include "tools/teletext/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ttx::tool {
namespace {

const std::string replacement = "\xEF\xBF\xBD";

TEST(Utf8Test, EncodesEachCodePointInItsShortestForm) {
    // An encoder that used one length too many at a boundary would write an
    // overlong form, which a strict decoder refuses.
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFD, replacement},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // What UTF-8 cannot carry.
        {0xD800, replacement},
        {0xDBFF, replacement},
        {0xDC00, replacement},
        {0xDFFF, replacement},
        {0x110000, replacement},
        {0xFFFFFFFF, replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.codePoint));
        std::string out = "x";
        AppendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.bytes);  // appended, nothing before it touched
    }
}

TEST(Utf8Test, PairsSurrogatesAndReplacesEachOneLeftAlone) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> units;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"plain", {'T', 0xE9, 0x20AC}, "T\xC3\xA9\xE2\x82\xAC"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"first and last pair",
         {0xD800, 0xDC00, 0xDBFF, 0xDFFF},
         "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"high at the end", {'A', 0xD83D}, "A" + replacement},
        {"high before a letter", {0xD83D, 'B'}, replacement + "B"},
        {"two highs, then a low", {0xD83D, 0xD83D, 0xDE00}, replacement + "\xF0\x9F\x98\x80"},
        {"low alone", {0xDE00, 'C'}, replacement + "C"},
        {"low before high", {0xDE00, 0xD83D}, replacement + replacement},
        {"pair, then a low", {0xD83D, 0xDE00, 0xDE00}, "\xF0\x9F\x98\x80" + replacement},
        {"zero kept", {'a', 0, 'b'}, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(c.units), c.bytes);
    }
}

}  // namespace
}  // namespace ttx::tool
