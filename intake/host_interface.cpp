// The module-wide values of the host handshake.
#include "intake/host_interface.h"

namespace ttx {

std::atomic<platform::WindowHandle> hostWindow{0};
std::atomic<std::uint32_t> hostDeviceId{0};
std::atomic<platform::ModuleHandle> moduleHandle{0};

platform::MessageResult SendHostRequest(std::uint32_t code, platform::MessageParam lParam) {
    return platform::SendWindowMessage(hostWindow.load(), WM_USER_MESSAGE, code, lParam);
}

}  // namespace ttx
