// DecodePacket on one record of any bytes, called on the fuzzing thread as
// the worker would call it, with a recording host that takes the
// notifications and the subtitle texts. Every notified page must be found
// and rendered; the counts and numbers the host is given must make sense;
// and the tool's foresight of the record's completions, by the same walk,
// must count the notifications the module posts.
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "fuzz/fuzz_targets.h"
#include "intake/module_values.h"
#include "intake/stream_filter_client.h"
#include "parser/teletext_parser.h"
#include "tests/support/recording_host.h"
#include "tools/teletext/playback/completion_model.h"

namespace ttx::fuzz {
namespace {

constexpr std::int32_t maxRecord = filterMaxRecord;
constexpr std::int32_t subtitlePage = 888;

[[noreturn]] void Fail(const char* what) { fuzz::Fail("decode_packet", what); }

// The host: notifications are kept until the fuzzing thread takes them;
// subtitle records are checked while the decoder's send waits.
struct Setup {
    Setup() {
        // The data comes from the fuzzer, not through a filter of the host.
        host.SetAnswer(false);
        values.hostWindow = host.HostWindow();
        parser.SetPageCharset(CharTableFor(0));
        parser.SetNotification(host.NotifyWindow(), host.NotifyMessage());
    }

    test::RecordingHost host{
        {.hooks = {.onProblem = [](const std::string& what) { Fail(what.c_str()); }}}};
    // Values of this parser's own, for the requests it sends to host; no
    // data reaches it through a callback: the input goes to DecodePacket.
    ModuleValues values{nullptr};
    TeletextParser parser{values};
};

void CheckNotifiedPages(TeletextParser& parser, const std::vector<test::PageNotice>& notified) {
    std::uint16_t cells[pageRows * rowColumns];
    std::int32_t lastCount = 0;
    for (const test::PageNotice& n : notified) {
        const std::uint32_t page = n.code / 100;
        const std::uint32_t subpage = n.code % 100;
        if (page < 100 || page > 899 || subpage > 85) Fail("notified page number out of range");
        if (n.count < lastCount || n.count < 1) Fail("store count went back");
        lastCount = n.count;
        if (!parser.RenderPage(static_cast<std::int32_t>(page), static_cast<std::int32_t>(subpage),
                               cells)) {
            Fail("notified page not found");
        }
        // The header's address and control bytes are stored as 7-bit values.
        for (int column = 0; column < 8; ++column) {
            if (cells[column] > 0x7F) Fail("header control byte above 7 bits");
        }
    }
    if (lastCount > parser.PageCount()) Fail("notified count above the store's");
}

}  // namespace

void DecodePacketInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size == 0 || size > static_cast<std::size_t>(maxRecord)) return;

    // A fresh channel for every input, so that no input depends on the ones
    // before it: empty magazines, empty store, no subtitle text sent yet.
    setup.parser.ClearChannel();
    setup.parser.SetChannel(0x0200, subtitlePage, "eng");
    // The channel has a subtitle page: the module reads the PTS.
    tool::CompletionModel foresight(true);
    const std::uint32_t foreseen = foresight.Feed({data, size}).pages;
    setup.parser.DecodePacket(data, static_cast<std::int32_t>(size), 0);
    const std::vector<test::PageNotice> notified = setup.host.TakeNotices();
    if (notified.size() != foreseen) Fail("foreseen completions are not the notified pages");
    CheckNotifiedPages(setup.parser, notified);
    setup.host.TakeSubtitles();  // checked as they came

    std::uint16_t cells[pageRows * rowColumns];
    if (setup.parser.RenderPage(99, 0, cells)) Fail("page 99 found");
    // The worker that SetChannel started has nothing to do: it ends.
    setup.parser.StopWorker();
}

}  // namespace ttx::fuzz
