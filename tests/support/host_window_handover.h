// The handshake of a test host that links the module's code: Module_GetInfo
// with only the host window, at the lowest interface version the module
// takes and with device id 0.
#pragma once

#include "host/module_exports.h"
#include "host/module_records.h"
#include "platform/window_message.h"

namespace ttx::test {

// 0 takes the module's host window away again.
inline void HandOverHostWindow(platform::WindowHandle window) {
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = 120;
    info.hostWindow = window;
    Module_GetInfo(&info);
}

}  // namespace ttx::test
