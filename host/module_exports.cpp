// The seven exports. Each runs on the host's calling thread and works on the
// module's single parser.
#include "host/module_exports.h"

#include <cstring>

#include "host/channel_changes.h"
#include "host/module_context.h"

using ttx::channel_info::language;
using ttx::channel_info::subtitleMagazine;
using ttx::channel_info::subtitlePageBcd;
using ttx::channel_info::teletextPid;
using ttx::channel_info::teletextType;

namespace {

constexpr std::uint32_t minimumRecordSize = 36;
constexpr std::uint32_t minimumInterfaceVersion = 120;
constexpr std::uint32_t moduleInterfaceVersion = 133;
constexpr std::uint32_t moduleKindTeletext = 105;
constexpr std::uint32_t subModuleCapabilities = 0x10060000;
constexpr char displayName[16] = "Teletext parser";
constexpr std::uint32_t noTeletextPid = 16;
constexpr std::uint8_t subtitleTeletextType = 2;

// The subtitle page from the channel's BCD fields, taken as they are: a
// magazine above 8 or a digit above 9 goes into the sum unchanged.
std::int32_t SubtitlePageOf(const std::uint8_t* channel) {
    if (channel[teletextType] != subtitleTeletextType) return 0;
    const std::int32_t magazine = channel[subtitleMagazine] == 0 ? 8 : channel[subtitleMagazine];
    const std::uint8_t bcd = channel[subtitlePageBcd];
    return magazine * 100 + (bcd >> 4) * 10 + (bcd & 0x0F);
}

}  // namespace

extern "C" {

bool Module_GetInfo(ttx::ModuleInfo* info) noexcept {
    if (info->size < minimumRecordSize) return false;
    if (info->interfaceVersion < minimumInterfaceVersion) return false;
    info->moduleKind = moduleKindTeletext;
    info->interfaceVersion = moduleInterfaceVersion;
    info->moduleVersion = moduleInterfaceVersion;
    info->moduleCount = 1;
    ttx::Values().hostWindow = info->hostWindow;
    ttx::Values().hostDeviceId = info->hostDeviceId == 0 ? 256 : info->hostDeviceId;
    return true;
}

bool Module_GetSubInfo(ttx::ModuleSubInfo* info) noexcept {
    if (info->size < minimumRecordSize) return false;
    if (info->copyFromCheck != 0) {
        info->subModuleNumber = info->subModuleNumberCheck;
    } else {
        info->subModuleNumberCheck = info->subModuleNumber;
    }
    if (info->subModuleNumberCheck != 0) return false;
    info->capabilities = subModuleCapabilities;
    if (void* name = ttx::platform::FromWirePointer(info->displayName)) {
        std::memcpy(name, displayName, sizeof displayName);
    }
    info->filterActive = ttx::Parser().FilterOpen() ? 1 : 0;
    info->enabled = 1;
    return true;
}

bool Module_SetChannel(const std::uint8_t* channel) noexcept {
    ttx::ChannelChange change;
    change.kind = ttx::ChannelChange::Kind::noChannel;
    std::uint32_t pid = 0;
    if (channel != nullptr) std::memcpy(&pid, channel + teletextPid, sizeof pid);
    if (channel != nullptr && pid > noTeletextPid) {
        change.kind = ttx::ChannelChange::Kind::channel;
        change.pid = pid;
        change.subtitlePage = SubtitlePageOf(channel);
        // The language field is four bytes; a field without its NUL is still
        // read no further than its end.
        std::memcpy(change.language, channel + language, 4);
    }
    ttx::RunChannelChange(change);
    return true;
}

bool Module_Start(std::int32_t subModule) noexcept { return subModule == 0; }

bool Module_Stop() noexcept {
    ttx::RunChannelChange(ttx::ChannelChange{});
    return true;
}

const ttx::CharTable* Module_Teletext_Parser_Enable(ttx::platform::WindowHandle window,
                                                    std::uint32_t message,
                                                    std::int32_t option) noexcept {
    const ttx::CharTable* table = ttx::CharTableFor(option);
    // The table is in place before the window: a page stored as soon as the
    // window is set may be rendered at once.
    ttx::Parser().SetPageCharset(table);
    ttx::Parser().SetNotification(window, message);
    return table;
}

bool Module_Teletext_Parser_GetPage(std::int32_t page, std::int32_t subpage,
                                    std::uint16_t* cells) noexcept {
    return ttx::Parser().RenderPage(page, subpage, cells);
}

}  // extern "C"
