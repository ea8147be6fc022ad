// Several inputs in one call: what {name} becomes, and the lines refused
// before any input runs.
#include "tools/teletext/cli/input_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ttx::tool {
namespace {

// Checks the rules for naming and refusing several inputs, through tables of cases and a few
// direct calls. InputName turns a path or network address into a name, ExpandName puts a name into
// an output pattern, and BatchUsageError gives a message for inputs and an output that do not fit
// together, or an empty string.
TEST(InputBatchTest, NameIsTheInputsBaseNameWithoutItsExtension) {
    struct Case {
        const char* input;
        const char* name;
    };
    const Case cases[] = {
        {"a.ts", "a"},
        {"archive/2026/news.today.ts", "news.today"},
        {"../b.ts", "b"},
        {"recording", "recording"},
        {"-", "stdin"},
        {"udp://239.1.1.1:5000", "udp-239.1.1.1-5000"},
        {"udp://@:5000?pkt_size=1316", "udp-5000"},
        {"rtp://10.0.0.1@239.2.2.2:6000?localaddr=10.0.0.2", "rtp-10.0.0.1-239.2.2.2-6000"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.input);
        EXPECT_EQ(InputName(test.input), test.name);
    }
}

TEST(InputBatchTest, ExpandNameReplacesEveryFieldOnce) {
    EXPECT_EQ(ExpandName("out/{name}.srt", "a"), "out/a.srt");
    // A field other than {name} stays as it is, here {page}.
    EXPECT_EQ(ExpandName("{name}/{name}-{page}.srt", "b"), "b/b-{page}.srt");
    EXPECT_EQ(ExpandName("all.srt", "a"), "all.srt");
    // A name that holds the field is not expanded again.
    EXPECT_EQ(ExpandName("{name}-{name}", "{name}"), "{name}-{name}");
}

TEST(InputBatchTest, UsageErrorsOfSeveralInputs) {
    const BatchCommand text{nullptr, nullptr, {"text"}, false, {}};
    const BatchCommand subtitles{nullptr, nullptr, {}, false, {}};
    const BatchCommand folder{nullptr, nullptr, {}, true, {}};
    const std::vector<std::string> two = {"a.ts", "b.ts"};
    struct Case {
        const char* what;
        // Held by reference, so the commands above must outlive the table.
        const BatchCommand& command;
        std::vector<std::string> inputs;
        std::optional<std::string> output;
        std::string format;
        std::string error;  // a part of the message; empty: none
    };
    // Two inputs may not end in one file or folder. a.ts and old/a.ts are both named a, which is
    // refused for {name}.txt but accepted when text goes to stdout.
    const Case cases[] = {
        {"text to stdout", text, two, std::nullopt, "text", ""},
        {"text to -", text, two, "-", "text", ""},
        {"JSON to stdout", text, two, std::nullopt, "json",
         "2 inputs cannot share standard output as JSON"},
        {"subtitles to stdout", subtitles, two, "-", "srt", "as in -o 'out/{name}.srt'"},
        {"one file", subtitles, two, "all.srt", "srt", "2 inputs would write one file"},
        {"one folder", folder, two, "html", "", "2 inputs would write one folder"},
        {"folders named", folder, two, "html/{name}", "", ""},
        {"files named", subtitles, two, "{name}.srt", "srt", ""},
        {"the same name",
         text,
         {"a.ts", "b.ts", "old/a.ts"},
         "{name}.txt",
         "text",
         "a.ts and old/a.ts both give {name} 'a'"},
        {"the same name to stdout", text, {"a.ts", "old/a.ts"}, std::nullopt, "text", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string error =
            BatchUsageError(test.inputs, test.output, test.format, test.command);
        // Searching for an empty string succeeds in any message, so a case that expects no error
        // needs this exact comparison.
        if (test.error.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(test.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace ttx::tool
