// The test harness around a TeletextParser.
#include "tests/teletext/parser_harness.h"

#include <cstring>

#include "charsets/char_table.h"

namespace ttx::test {
namespace {

// Drives a parser with encoded records and keeps what it sends back as window messages. The test
// calls the feeding methods, while the host window hands its messages to Handle, which stores them
// under mutex. Notifications posts syncCode to that window and waits on changed until Handle has
// seen it, so a test reads the list only after earlier posts have been handled.
constexpr std::uint32_t syncCode = 0x8002;

}  // namespace

ParserHarness::ParserHarness(bool notify)
    : host([this](std::uint32_t message, platform::MessageParam wParam,
                  platform::MessageParam lParam) { return Handle(message, wParam, lParam); }) {
    values.hostWindow = host.Handle();
    values.hostDeviceId = 0x00ABCDEF;
    parser.SetPageCharset(CharTableFor(0));
    if (notify) parser.SetNotification(host.Handle(), notifyCode);
}

// This body runs before the members are destroyed, so the parser closes while the host window and
// the lists Handle fills still exist.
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

// Must not be called on the thread that runs Handle: the wait ends only once Handle has taken the
// marker.
std::vector<Notification> ParserHarness::Notifications() {
    // Posted messages arrive in order: once a marker posted now has been
    // seen, every notification posted before it has been too.
    std::unique_lock lock(mutex);
    const std::uint32_t marker = ++syncsPosted;
    lock.unlock();
    platform::PostWindowMessage(host.Handle(), syncCode, marker, 0);
    lock.lock();
    changed.wait(lock, [&] { return syncsSeen >= marker; });
    return notifications;
}

// Posts no marker, so the result holds only the texts Handle has copied by now.
std::vector<SubtitleText> ParserHarness::Subtitles() {
    std::lock_guard lock(mutex);
    return subtitles;
}

std::optional<Cells> ParserHarness::Render(std::int32_t page, std::int32_t subpage) {
    Cells cells;
    // A cell that RenderPage leaves unwritten keeps 0xEEEE.
    cells.fill(0xEEEE);
    if (!parser.RenderPage(page, subpage, cells.data())) return std::nullopt;
    return cells;
}

platform::MessageResult ParserHarness::Handle(std::uint32_t message, platform::MessageParam wParam,
                                              platform::MessageParam lParam) {
    std::lock_guard lock(mutex);
    if (message == notifyCode) {
        notifications.push_back(
            {static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam)});
    } else if (message == syncCode) {
        syncsSeen = static_cast<std::uint32_t>(wParam);
        changed.notify_all();
    } else if (message == WM_USER_MESSAGE && wParam == MSG_SUBTITLE_TEXT) {
        SubtitleText copy;
        // lParam carries the address of the sender's structure; the copy keeps the text usable
        // after this call has returned.
        std::memcpy(&copy, reinterpret_cast<const void*>(lParam), sizeof copy);
        subtitles.push_back(copy);
    } else if (message == WM_USER_MESSAGE && wParam == MSG_FILTER_OPEN) {
        return 1;
    }
    return 0;
}

}  // namespace ttx::test
