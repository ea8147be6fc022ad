// The records that the host passes to the exports: ModuleInfo and
// ModuleSubInfo, read and written, and ChannelInfo, read by offset. All are
// little-endian with 32-bit handles and pointers; the host owns them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wire_pointer.h"

namespace ttx {

struct ModuleInfo {
    std::uint32_t size;              // in: at least 36
    std::uint32_t moduleKind;        // out: 105
    std::uint32_t interfaceVersion;  // in: at least 120; out: 133
    std::uint32_t moduleCount;       // out: 1
    std::uint32_t moduleVersion;     // out: 133
    std::uint8_t untouched20[8];
    std::uint32_t hostWindow;    // in
    std::uint32_t hostDeviceId;  // in: 0 stands for 256
};

static_assert(sizeof(ModuleInfo) == 36);
static_assert(offsetof(ModuleInfo, interfaceVersion) == 8);
static_assert(offsetof(ModuleInfo, moduleVersion) == 16);
static_assert(offsetof(ModuleInfo, hostWindow) == 28);
static_assert(offsetof(ModuleInfo, hostDeviceId) == 32);

struct ModuleSubInfo {
    std::uint32_t size;                  // in: at least 36
    std::uint32_t subModuleNumber;       // first copy
    std::uint32_t subModuleNumberCheck;  // second copy: the one that must be 0
    std::uint8_t copyFromCheck;          // nonzero: offset 8 is copied to 4; zero: 4 to 8
    std::uint8_t untouched13[3];
    platform::WirePointer displayName;  // at least 16 bytes, or null
    std::uint8_t untouched20[4];
    std::uint32_t capabilities;  // out: 0x10060000
    std::uint8_t enabled;        // out: 1
    std::uint8_t filterActive;   // out: 1 while the PES filter is registered
    std::uint8_t untouched30[6];
};

static_assert(sizeof(ModuleSubInfo) == 36);
static_assert(offsetof(ModuleSubInfo, copyFromCheck) == 12);
static_assert(offsetof(ModuleSubInfo, displayName) == 16);
static_assert(offsetof(ModuleSubInfo, capabilities) == 24);
static_assert(offsetof(ModuleSubInfo, enabled) == 28);
static_assert(offsetof(ModuleSubInfo, filterActive) == 29);

// ChannelInfo is a large host record of which the module reads only these
// bytes, so it is at least 303 bytes long; it is read by offset.
namespace channel_info {
inline constexpr std::size_t teletextPid = 212;       // unsigned 32-bit; 16 or less: none
inline constexpr std::size_t language = 296;          // ISO 639-2 code and a NUL
inline constexpr std::size_t subtitlePageBcd = 300;   // tens in the high, units in the low nibble
inline constexpr std::size_t subtitleMagazine = 301;  // 0 stands for 8
inline constexpr std::size_t teletextType = 302;      // 2: a subtitle page (EN 300 468)
inline constexpr std::size_t minimumSize = 303;
}  // namespace channel_info

}  // namespace ttx
