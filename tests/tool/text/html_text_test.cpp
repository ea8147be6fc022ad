// Text in the HTML export: &, <, > and the double quote as entities, so that
// a page's text can neither open markup nor end an attribute value. A page's
// characters are written as UTF-8, a control character as U+FFFD; UTF-8 text
// keeps every other byte as it came.
#include "tools/teletext/text/html_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ttx::tool {
namespace {

TEST(HtmlTextTest, EscapesEachCharacterThatHtmlGivesAMeaning) {
    struct Case {
        char32_t character;
        std::string html;
    };
    const Case cases[] = {
        {U'&', "&amp;"},
        {U'<', "&lt;"},
        {U'>', "&gt;"},
        {U'"', "&quot;"},
        {U'\'', "'"},
        {U'A', "A"},
        {U' ', " "},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u25A0', "\xE2\x96\xA0"},
        {U'\U0001FB00', "\xF0\x9F\xAC\x80"},  // a block mosaic of Unicode 13
        // Control characters have no glyph.
        {0x00, "\xEF\xBF\xBD"},
        {0x0A, "\xEF\xBF\xBD"},
        {0x1F, "\xEF\xBF\xBD"},
        {0x7F, "\xEF\xBF\xBD"},
        // What UTF-8 cannot carry.
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
        std::string out = "x";
        AppendHtmlChar(out, c.character);
        EXPECT_EQ(out, "x" + c.html);
    }
}

TEST(HtmlTextTest, EscapesUtf8TextAndLeavesItsOtherBytesAlone) {
    struct Case {
        const char* name;
        std::string text;
        std::string html;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"markup", "<b>Tom & \"Jerry\"</b>", "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;"},
        {"an entity already written", "&amp;", "&amp;amp;"},
        {"UTF-8", "caf\xC3\xA9 < \xE2\x82\xAC", "caf\xC3\xA9 &lt; \xE2\x82\xAC"},
        // A byte of a multi-byte sequence is never taken for a character of
        // its own: no byte above 0x7F is an entity's character.
        {"four-byte UTF-8", "\xF0\x9F\x98\x80&", "\xF0\x9F\x98\x80&amp;"},
        {"bytes that are not UTF-8", "\xC0\xBC\xFF", "\xC0\xBC\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HtmlEscape(c.text), c.html);
    }
}

}  // namespace
}  // namespace ttx::tool
