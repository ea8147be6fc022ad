// The seven exports as the host calls them: through addresses, with the C
// default calling convention and one-byte bools. Natively they are the
// functions linked into the test program; on Windows the addresses that
// GetProcAddress gives for the loaded DLL.
#pragma once

#include <cstdint>

#include "charsets/char_table.h"
#include "host/module_records.h"
#include "platform/window_message.h"

namespace ttx::test {

struct ModuleApi {
    bool (*getInfo)(ModuleInfo* info);
    bool (*getSubInfo)(ModuleSubInfo* info);
    bool (*setChannel)(const std::uint8_t* channel);
    bool (*start)(std::int32_t subModule);
    bool (*stop)();
    const CharTable* (*enable)(platform::WindowHandle window, std::uint32_t message,
                               std::int32_t option);
    bool (*getPage)(std::int32_t page, std::int32_t subpage, std::uint16_t* cells);
};

// The export names, in the order of their ordinals 1 to 7.
inline constexpr const char* exportNames[] = {
    "Module_GetInfo",
    "Module_GetSubInfo",
    "Module_SetChannel",
    "Module_Start",
    "Module_Stop",
    "Module_Teletext_Parser_Enable",
    "Module_Teletext_Parser_GetPage",
};

}  // namespace ttx::test
