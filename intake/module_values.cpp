// The requests to the host window named by the module-wide values.
#include "intake/module_values.h"

namespace ttx {

platform::MessageResult SendHostRequest(const ModuleValues& values, std::uint32_t code,
                                        platform::MessageParam lParam) {
    return platform::SendWindowMessage(values.hostWindow.load(), WM_USER_MESSAGE, code, lParam);
}

}  // namespace ttx
