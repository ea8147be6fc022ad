// The tool's survey of a transport stream on the fuzzing thread: the input
// read by TsReader with every PES through the page-header scan, as the tool
// surveys a recording, and the channel chosen from it as `pages` and `subs`
// choose it. Checked: what the header scan counts adds up, the channel
// chosen is a stream the survey found, with a page of 100 to 899 or none,
// and the subtitle pages offered are pages of streams found.
#include <algorithm>
#include <span>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "tools/teletext/stream/page_header_scan.h"
#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/stream/survey.h"
#include "tools/ts/ts_reader.h"

namespace ttx::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("survey", what); }

bool Found(const tool::Survey& survey, std::uint16_t pid) {
    return std::any_of(survey.streams.begin(), survey.streams.end(),
                       [&](const ts::TeletextStream& stream) { return stream.pid == pid; });
}

void CheckHeaders(const tool::PageHeaderScan& headers) {
    for (const auto& [pid, seen] : headers.Pids()) {
        std::uint64_t decimal = 0;
        for (const auto& [page, counted] : seen.pages) {
            if (page < 100 || page > 899) Fail("a header's page out of 100 to 899");
            if (counted.subtitleFlags > counted.headers) Fail("more subtitle flags than headers");
            decimal += counted.headers;
        }
        std::uint64_t byOption = 0;
        for (const std::uint32_t count : seen.nationalOptions) byOption += count;
        if (byOption != decimal) Fail("national options do not count the decimal pages' headers");
    }
}

void CheckChoice(const tool::Survey& survey, const tool::ChannelOptions& options) {
    tool::Channel channel;
    std::string error;
    if (!tool::ChooseChannel(survey, options, channel, error)) {
        if (error.empty()) Fail("a channel refused without a reason");
        return;
    }
    if (!Found(survey, channel.pid)) Fail("a channel chosen on a PID the survey did not find");
    if (channel.subtitlePage != 0 && (channel.subtitlePage < 100 || channel.subtitlePage > 899)) {
        Fail("a subtitle page out of 100 to 899");
    }
    if (options.wantSubtitles && channel.subtitlePage == 0) Fail("subtitles wanted, none chosen");
}

}  // namespace

void SurveyInput(const std::uint8_t* data, std::size_t size) {
    tool::PageHeaderScan headers;
    ts::TsReader reader(
        [&](std::uint16_t pid, std::span<const std::uint8_t> pes) { headers.Feed(pid, pes); });
    reader.Feed({data, size});
    reader.Finish();
    tool::Survey survey = tool::SurveyOf(reader, size);
    survey.headers = std::move(headers);
    CheckHeaders(survey.headers);
    if (tool::StreamErrorsText(survey.stats).empty()) Fail("no error sentence");

    CheckChoice(survey, {});
    CheckChoice(survey, {.wantSubtitles = true});
    const tool::FoundSubtitlePages found = tool::FindSubtitlePages(survey, std::nullopt);
    for (const tool::SubtitlePageChoice& choice : found.pages) {
        if (!Found(survey, choice.pid)) Fail("a subtitle page offered on a PID not found");
        if (choice.page < 100 || choice.page > 899) Fail("a subtitle page offered out of range");
        CheckChoice(survey, {.pid = choice.pid, .subtitlePage = choice.page});
    }
}

}  // namespace ttx::fuzz
