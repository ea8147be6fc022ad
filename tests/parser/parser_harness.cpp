// The test harness around a TeletextParser.
#include "tests/parser/parser_harness.h"

#include "charsets/char_table.h"

namespace ttx::test {

// The parser is built before this body runs, so it must read the window and device id from values
// when it needs them. Tests can therefore change values later.
ParserHarness::ParserHarness(bool notify) {
    values.hostWindow = host.HostWindow();
    values.hostDeviceId = 0x00ABCDEF;
    parser.SetPageCharset(CharTableFor(0));
    if (notify) parser.SetNotification(host.NotifyWindow(), notifyCode);
}

// The host is declared after the parser and so is destroyed first. Closing the filter here, while
// both still exist, lets the host take part in the close.
ParserHarness::~ParserHarness() { parser.CloseFilter(); }

void ParserHarness::SetChannel(std::int32_t subtitlePage, const char* language) {
    parser.ClearChannel();
    parser.SetChannel(0x42C, subtitlePage, language);
}

void ParserHarness::Feed(const std::vector<std::uint8_t>& record) {
    parser.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), 0);
}

void ParserHarness::FeedPackets(const std::vector<encoder::TeletextPacket>& packets,
                                std::optional<std::uint64_t> pts, std::uint8_t dataUnitId) {
    Feed(Pes(packets, pts, dataUnitId));
}

void ParserHarness::Complete(int magazine, std::optional<std::uint64_t> pts) {
    FeedPackets({Closing(magazine)}, pts);
}

// Taking notices removes them from the host, so they are appended to what earlier calls took, and
// each call returns the full list from the start.
std::vector<PageNotice> ParserHarness::Notifications() {
    const std::vector<PageNotice> taken = host.TakeNotices();
    notifications.insert(notifications.end(), taken.begin(), taken.end());
    return notifications;
}

std::vector<SubtitleText> ParserHarness::Subtitles() {
    // Subtitle texts are sent: each is in before the decoding step returns.
    const std::vector<SubtitleText> taken = host.TakeSubtitles();
    subtitles.insert(subtitles.end(), taken.begin(), taken.end());
    return subtitles;
}

std::optional<Cells> ParserHarness::Render(std::int32_t page, std::int32_t subpage) {
    Cells cells;
    // A fill value makes cells that rendering leaves unwritten stand out.
    cells.fill(0xEEEE);
    if (!parser.RenderPage(page, subpage, cells.data())) return std::nullopt;
    return cells;
}

}  // namespace ttx::test
