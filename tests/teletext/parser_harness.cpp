// The test harness around a TeletextParser.
#include "tests/teletext/parser_harness.h"

#include "charsets/char_table.h"
#include "intake/host_interface.h"

namespace ttx::test {

ParserHarness::ParserHarness(bool notify) {
    hostWindow = host.HostWindow();
    hostDeviceId = 0x00ABCDEF;
    parser.SetPageCharset(CharTableFor(0));
    if (notify) parser.SetNotification(host.NotifyWindow(), notifyCode);
}

ParserHarness::~ParserHarness() {
    parser.CloseFilter();
    activeClient = nullptr;
    hostWindow = 0;
}

void ParserHarness::SetChannel(std::int32_t subtitlePage, const char* language) {
    parser.ClearChannel();
    parser.SetChannel(0x42C, subtitlePage, language);
}

void ParserHarness::Feed(const std::vector<std::uint8_t>& record) {
    parser.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), 0);
}

void ParserHarness::FeedPackets(const std::vector<encoder::TeletextPacket>& packets,
                                std::optional<std::uint64_t> pts, std::uint8_t dataUnitId) {
    std::vector<encoder::DataUnit> units;
    for (const auto& packet : packets) {
        units.push_back(encoder::EncodeDataUnit(packet, {.dataUnitId = dataUnitId}));
    }
    Feed(encoder::EncodePes({.pts = pts}, units));
}

void ParserHarness::Complete(int magazine, std::optional<std::uint64_t> pts) {
    FeedPackets({Header(static_cast<std::uint16_t>((magazine % 8) << 8 | 0xFF))}, pts);
}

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
    cells.fill(0xEEEE);
    if (!parser.RenderPage(page, subpage, cells.data())) return std::nullopt;
    return cells;
}

encoder::TeletextPacket Header(std::uint16_t page, std::uint16_t subcode) {
    const int magazine = page >> 8 & 7;
    encoder::PageHeader header;
    header.magazine = magazine == 0 ? 8 : magazine;
    header.pageTens = static_cast<std::uint8_t>(page >> 4 & 0x0F);
    header.pageUnits = static_cast<std::uint8_t>(page & 0x0F);
    header.subcode = subcode;
    header.display = "HEADER  ";
    return encoder::HeaderPacket(header);
}

}  // namespace ttx::test
