// The JSON writer's strings, numbers and punctuation in each layout: every
// case's text is what a JSON parser reads back as the values written.
#include "tools/teletext/text/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include "tools/teletext/text/json_text.h"

namespace ttx::tool {
namespace {

TEST(JsonTextTest, EscapesWhatAStringMayNotHold) {
    struct Case {
        const char* name;
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "abc", "\"abc\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line break and tab", "a\nb\tc\r", "\"a\\u000ab\\u0009c\\u000d\""},
        {"NUL and unit separator", std::string("\0\x1f", 2), "\"\\u0000\\u001f\""},
        // Space, DEL and UTF-8 need no escape.
        {"above the controls", " \x7f", "\" \x7f\""},
        {"UTF-8 as it is", "\xc3\xa9\xe2\x96\x88\xf0\x9f\xac\x80",
         "\"\xc3\xa9\xe2\x96\x88\xf0\x9f\xac\x80\""},
        {"a slash left alone", "a/b", "\"a/b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text), c.quoted);
    }
}

// What a writer with this indent writes when called as `write` does.
struct Case {
    const char* name;
    // Spaces per level of nesting; with 0, a broken line starts at its first character.
    int indent;
    // Has to close every container it opens: the text is compared as soon as this returns, while
    // the writer still exists.
    std::function<void(JsonWriter&)> write;
    const char* text;
};

// Each case gets its own stream and writer, so no open container or pending comma carries over
// from the case before.
void ExpectWrites(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        JsonWriter json(out, c.indent);
        c.write(json);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(JsonWriterTest, WritesEachLayout) {
    const auto object = [](JsonLayout layout) {
        // The layout is captured by value because this lambda outlives the call that made it. The
        // same calls run for all three layouts, so the expected texts differ in white space alone.
        return [layout](JsonWriter& json) {
            json.BeginObject(layout);
            json.Key("a").Number(1);
            json.Key("b").BeginArray(layout);
            json.Number(2);
            json.String("x");
            // End takes no name and closes the innermost open container: here the array "b", then
            // the empty object "c", then the outer object.
            json.End();
            json.Key("c").BeginObject(layout);
            json.End();
            json.End();
        };
    };
    const Case cases[] = {
        {"compact", 2, object(JsonLayout::compact), R"({"a":1,"b":[2,"x"],"c":{}})"},
        {"spaced", 2, object(JsonLayout::spaced), R"({"a": 1, "b": [2, "x"], "c": {}})"},
        {"lines", 2, object(JsonLayout::lines),
         "{\n  \"a\": 1,\n  \"b\": [\n    2,\n    \"x\"\n  ],\n  \"c\": {}\n}"},
        {"lines of spaced objects", 2,
         [](JsonWriter& json) {
             json.BeginArray(JsonLayout::lines);
             for (int i = 0; i < 2; ++i) {
                 // Layout belongs to each container: the outer array puts every object on its own
                 // line, while each object stays on one line.
                 json.BeginObject(JsonLayout::spaced);
                 json.Key("n").Number(i);
                 json.Key("ok").Bool(i == 1);
                 json.End();
             }
             json.End();
         },
         "[\n  {\"n\": 0, \"ok\": false},\n  {\"n\": 1, \"ok\": true}\n]"},
        {"empty lines", 2,
         [](JsonWriter& json) {
             json.BeginArray(JsonLayout::lines);
             // With no item written, the lines layout adds no break of its own, unlike an explicit
             // BreakLine.
             json.End();
         },
         "[]"},
        {"a wider indent", 4,
         [](JsonWriter& json) {
             json.BeginObject(JsonLayout::lines);
             json.Key("v").Null();
             json.End();
         },
         "{\n    \"v\": null\n}"},
        {"a scalar alone", 2, [](JsonWriter& json) { json.String("only"); }, "\"only\""},
    };
    ExpectWrites(cases);
}

TEST(JsonWriterTest, BreaksLinesWhereAsked) {
    const Case cases[] = {
        {"before every item and the close", 0,
         [](JsonWriter& json) {
             json.BeginArray(JsonLayout::compact);
             for (int i = 0; i < 2; ++i) {
                 json.BreakLine();
                 json.Number(i);
             }
             // The same call gives ",\n" before a further item but a bare "\n" before the close,
             // so the comma depends on what is called next.
             json.BreakLine();
             json.End();
         },
         "[\n0,\n1\n]"},
        {"an empty array still breaks before its close", 0,
         [](JsonWriter& json) {
             json.BeginArray(JsonLayout::compact);
             json.BreakLine();
             json.End();
         },
         "[\n]"},
        {"every third item", 0,
         [](JsonWriter& json) {
             json.BeginArray(JsonLayout::compact);
             for (int i = 0; i < 7; ++i) {
                 // Breaks fall before 3 and 6; without the test for 0 there would also be one
                 // straight after the bracket.
                 if (i != 0 && i % 3 == 0) json.BreakLine();
                 json.Number(i);
             }
             json.End();
         },
         "[0,1,2,\n3,4,5,\n6]"},
        {"before a member, at the member's depth", 2,
         [](JsonWriter& json) {
             json.BeginObject(JsonLayout::spaced);
             json.Key("a").Number(1);
             // The break takes the place of the space that the spaced layout puts after a comma;
             // one level deep at indent 2 gives two spaces before "b".
             json.BreakLine();
             json.Key("b").BeginArray(JsonLayout::spaced);
             json.Number(2);
             json.End();
             json.End();
         },
         "{\"a\": 1,\n  \"b\": [2]}"},
    };
    ExpectWrites(cases);
}

TEST(JsonWriterTest, WritesNumbersAsTheyRead) {
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginArray(JsonLayout::compact);
    json.Number(std::uint8_t{65});  // a number, not the character 'A'
    // This is -(2^53 + 1), which a double cannot hold; a detour through one would end in 992.
    json.Number(std::int64_t{-9007199254740993});
    json.Number(std::uint64_t{18446744073709551615u});
    // Doubles come out with six significant digits and no trailing zeros, so 2.0 reads 2.
    json.Number(1.0 / 3.0);
    json.Number(2.0);
    json.Number(16.5);
    // Written as given: the last zero stays, which a double could not keep.
    json.RawNumber("1.040");
    json.End();
    EXPECT_EQ(out.str(), "[65,-9007199254740993,18446744073709551615,0.333333,2,16.5,1.040]");
}

}  // namespace
}  // namespace ttx::tool
