// The fault cases' host and their teletext PES.
#include "tests/faults/fault_host.h"

#include <algorithm>
#include <cstring>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "host/module_records.h"
#include "intake/filter_request.h"
#include "intake/stream_filter_client.h"
#include "teletext/page_record.h"
#include "tools/encoder/page_builder.h"

namespace ttx::test {
namespace {

void HandOverHostWindow(platform::WindowHandle window) {
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = 120;
    info.hostWindow = window;
    Module_GetInfo(&info);
}

// The text of `count` cells or units that hold ASCII, without the spaces
// that pad it to the row's end.
std::string Narrow(const std::uint16_t* units, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(units[i] & 0x7F);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

FaultHost::FaultHost(HostWindowKind kind)
    : host([this](std::uint32_t message, platform::MessageParam wParam,
                  platform::MessageParam lParam) { return HandleHost(message, wParam, lParam); }),
      notify(
          [this](std::uint32_t message, platform::MessageParam wParam,
                 platform::MessageParam lParam) { return HandleNotify(message, wParam, lParam); }) {
    const platform::WindowHandle window = kind == HostWindowKind::live        ? host.Handle()
                                          : kind == HostWindowKind::destroyed ? DestroyedWindow()
                                                                              : 0;
    HandOverHostWindow(window);
    Module_Teletext_Parser_Enable(notify.Handle(), faultNotifyMessage, 0);
    Module_SetChannel(nullptr);
}

FaultHost::~FaultHost() {
    Module_Stop();
    Module_SetChannel(nullptr);
    Module_Teletext_Parser_Enable(0, 0, 0);
    HandOverHostWindow(0);
}

platform::WindowHandle FaultHost::DestroyedWindow() {
    const HostWindowThread gone([](std::uint32_t, platform::MessageParam, platform::MessageParam) {
        return platform::MessageResult{1};
    });
    return gone.Handle();
}

void FaultHost::AcceptOpen(bool accepting) {
    std::lock_guard lock(mutex);
    accept = accepting;
}

int FaultHost::Opens() {
    std::lock_guard lock(mutex);
    return opens;
}

int FaultHost::Closes() {
    std::lock_guard lock(mutex);
    return closes;
}

bool FaultHost::FilterActive() {
    ModuleSubInfo info{};
    info.size = sizeof info;
    Module_GetSubInfo(&info);
    return info.filterActive != 0;
}

void FaultHost::SetChannel(std::uint32_t pid, std::uint8_t subtitleMagazine,
                           std::uint8_t subtitlePageBcd, const char* language) {
    std::vector<std::uint8_t> channel(channel_info::minimumSize, 0);
    std::memcpy(channel.data() + channel_info::teletextPid, &pid, sizeof pid);
    std::memcpy(channel.data() + channel_info::language, language,
                std::min<std::size_t>(std::strlen(language), 3));
    channel[channel_info::subtitlePageBcd] = subtitlePageBcd;
    channel[channel_info::subtitleMagazine] = subtitleMagazine;
    channel[channel_info::teletextType] = 2;
    Module_SetChannel(channel.data());
}

void FaultHost::Deliver(const PesList& pes) {
    StreamDataCallback deliver;
    {
        std::lock_guard lock(mutex);
        deliver = callback != nullptr ? callback : &OnStreamData;
    }
    for (const auto& packet : pes) {
        deliver(0, static_cast<std::int32_t>(packet.size()), packet.data());
    }
}

PageNotice FaultHost::NextNotice() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !notices.empty(); });
    const PageNotice notice = notices.front();
    notices.pop_front();
    return notice;
}

std::string FaultHost::NextSubtitle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !subtitles.empty(); });
    const SubtitleText record = subtitles.front();
    subtitles.pop_front();
    return Narrow(record.text, rowColumns);
}

std::vector<SubtitleText> FaultHost::TakeSubtitles() {
    std::lock_guard lock(mutex);
    std::vector<SubtitleText> taken(subtitles.begin(), subtitles.end());
    subtitles.clear();
    return taken;
}

platform::MessageResult FaultHost::HandleHost(std::uint32_t message, platform::MessageParam wParam,
                                              platform::MessageParam lParam) {
    if (message != WM_USER_MESSAGE) return 0;
    std::lock_guard lock(mutex);
    if (wParam == MSG_FILTER_OPEN) {
        const auto* request = reinterpret_cast<const FilterRequest*>(lParam);
        callback =
            reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request->dataCallback));
        ++opens;
        return accept ? 1 : 0;
    }
    if (wParam == MSG_FILTER_CLOSE) {
        ++closes;
    } else if (wParam == MSG_SUBTITLE_TEXT) {
        subtitles.push_back(*reinterpret_cast<const SubtitleText*>(lParam));
        changed.notify_all();
    }
    return 0;
}

platform::MessageResult FaultHost::HandleNotify(std::uint32_t message,
                                                platform::MessageParam wParam,
                                                platform::MessageParam lParam) {
    if (message != faultNotifyMessage) return 0;
    std::lock_guard lock(mutex);
    notices.push_back({static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam)});
    changed.notify_all();
    return 0;
}

PesList PagePes(std::uint16_t page, const std::string& text) {
    std::vector<encoder::TeletextPacket> packets =
        encoder::PageBuilder(page).Header("FAULT").Row(1, text).Packets();
    const std::vector<encoder::TeletextPacket> closing =
        encoder::PageBuilder(static_cast<std::uint16_t>(page | 0xFF)).Header("").Packets();
    packets.insert(packets.end(), closing.begin(), closing.end());
    return encoder::PacketsToPes(packets, {.pts = 90000});
}

PesList SubtitlePes(const std::string& text) {
    std::vector<encoder::TeletextPacket> packets =
        encoder::PageBuilder(0x888).Header("").Row(22, text).Packets();
    const std::vector<encoder::TeletextPacket> closing =
        encoder::PageBuilder(0x8FF).Header("").Packets();
    packets.insert(packets.end(), closing.begin(), closing.end());
    return encoder::PacketsToPes(packets, {.pts = 90000, .dataUnitId = encoder::subtitleData});
}

std::optional<std::string> StoredRow1(std::int32_t page, std::int32_t subpage) {
    std::uint16_t cells[pageRows * rowColumns];
    if (!Module_Teletext_Parser_GetPage(page, subpage, cells)) return std::nullopt;
    return Narrow(cells + rowColumns, rowColumns);
}

}  // namespace ttx::test
