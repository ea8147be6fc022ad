// The seven functions that the host calls, exported from the DLL under these
// undecorated names at ordinals 1 to 7, with the C default calling
// convention (cdecl). A bool result is one byte, 0 or 1. No exception leaves
// them: the host is not C++.
#pragma once

#include <cstdint>

#include "charsets/char_table.h"
#include "host/module_records.h"
#include "platform/window_message.h"

extern "C" {

// Takes the host window and device id. False, with nothing written or kept,
// for a record below 36 bytes or an interface version below 120.
bool Module_GetInfo(ttx::ModuleInfo* info) noexcept;
// Describes sub-module 0, the only one. False for a small record or
// another sub-module.
bool Module_GetSubInfo(ttx::ModuleSubInfo* info) noexcept;
// Switches to the channel: sets the parser up when it has a teletext PID,
// else closes it. Always true. Channel changes and stops run one at a time,
// whatever threads call them (see host/channel_changes.h).
bool Module_SetChannel(const std::uint8_t* channel) noexcept;
// True for sub-module 0; no other effect.
bool Module_Start(std::int32_t subModule) noexcept;
// Closes the parser: store released, filter closed, worker stopped. Always true.
bool Module_Stop() noexcept;
// Sets the page-arrival notification and the table for rendered pages, and
// returns that table, which stays valid while the process lives.
const ttx::CharTable* Module_Teletext_Parser_Enable(ttx::platform::WindowHandle window,
                                                    std::uint32_t message,
                                                    std::int32_t option) noexcept;
// Writes the stored page's 1200 cells; false, cells untouched, when not stored.
bool Module_Teletext_Parser_GetPage(std::int32_t page, std::int32_t subpage,
                                    std::uint16_t* cells) noexcept;
}
