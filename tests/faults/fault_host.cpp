// The fault cases' host and their teletext PES.
#include "tests/faults/fault_host.h"

#include <algorithm>
#include <cstring>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "host/module_records.h"
#include "intake/stream_filter_client.h"
#include "teletext/page_record.h"
#include "tests/support/host_window_handover.h"
#include "tools/encoder/page_builder.h"

namespace ttx::test {
namespace {

// The text of `count` cells or units that hold ASCII, without the spaces
// that pad it to the row's end.
std::string Narrow(const std::uint16_t* units, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(units[i] & 0x7F);
    // For a row of only spaces the search gives npos, and adding 1 wraps it to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

// The window is handed over before notifications are enabled, and the null channel then makes each
// case start with none selected.
FaultHost::FaultHost(HostWindowKind kind) {
    const platform::WindowHandle window = kind == HostWindowKind::live        ? host.HostWindow()
                                          : kind == HostWindowKind::destroyed ? DestroyedWindow()
                                                                              : 0;
    HandOverHostWindow(window);
    Module_Teletext_Parser_Enable(host.NotifyWindow(), faultNotifyMessage, 0);
    Module_SetChannel(nullptr);
}

// Undoes the constructor with the module stopped first; the zero handles replace the windows given
// to it earlier.
FaultHost::~FaultHost() {
    Module_Stop();
    Module_SetChannel(nullptr);
    Module_Teletext_Parser_Enable(0, 0, 0);
    HandOverHostWindow(0);
}

bool FaultHost::FilterActive() {
    ModuleSubInfo info{};
    // The size goes in before the call, and the zeroed record reads as inactive if nothing is
    // filled in.
    info.size = sizeof info;
    Module_GetSubInfo(&info);
    return info.filterActive != 0;
}

void FaultHost::SetChannel(std::uint32_t pid, std::uint8_t subtitleMagazine,
                           std::uint8_t subtitlePageBcd, const char* language) {
    // Fields not written below stay zero. The buffer ends with this function, so the pointer
    // passed on is good only during the call.
    std::vector<std::uint8_t> channel(channel_info::minimumSize, 0);
    std::memcpy(channel.data() + channel_info::teletextPid, &pid, sizeof pid);
    // At most three letters are copied, without a terminator; a shorter code leaves zeros behind
    // it.
    std::memcpy(channel.data() + channel_info::language, language,
                std::min<std::size_t>(std::strlen(language), 3));
    channel[channel_info::subtitlePageBcd] = subtitlePageBcd;
    channel[channel_info::subtitleMagazine] = subtitleMagazine;
    channel[channel_info::teletextType] = 2;
    Module_SetChannel(channel.data());
}

void FaultHost::Deliver(const PesList& pes) {
    const StreamDataCallback callback = host.Callback();
    // Without a callback from the host, packets go straight to OnStreamData, so delivery does not
    // depend on a registered filter.
    const StreamDataCallback deliver = callback != nullptr ? callback : &OnStreamData;
    for (const auto& packet : pes) {
        deliver(0, static_cast<std::int32_t>(packet.size()), packet.data());
    }
}

// Only the first rowColumns cells are read, so later rows of the subtitle do not show in the
// result.
std::string FaultHost::NextSubtitle() { return Narrow(host.NextSubtitle().text, rowColumns); }

PesList PagePes(std::uint16_t page, const std::string& text) {
    std::vector<encoder::TeletextPacket> packets =
        encoder::PageBuilder(page).Header("FAULT").Row(1, text).Packets();
    // A second header in the same magazine completes the page, and OR with 0xFF keeps the magazine
    // digit: 0x100 is closed by 0x1FF. It must come after the rows.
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
    // The PTS is one second at 90 kHz.
    return encoder::PacketsToPes(packets, {.pts = 90000, .dataUnitId = encoder::subtitleData});
}

std::optional<std::string> StoredRow1(std::int32_t page, std::int32_t subpage) {
    std::uint16_t cells[pageRows * rowColumns];
    // The array is uninitialised, so it is read only after a successful call.
    if (!Module_Teletext_Parser_GetPage(page, subpage, cells)) return std::nullopt;
    // Row 0 fills the first rowColumns cells, so row 1 begins right after them.
    return Narrow(cells + rowColumns, rowColumns);
}

}  // namespace ttx::test
