// Win32 side of the wire pointers: on a 32-bit process an address is 32 bits.
#include "platform/wire_pointer.h"

namespace ttx::platform {

static_assert(sizeof(void*) == sizeof(WirePointer), "the module is a 32-bit Windows DLL");

WirePointer ToWirePointer(const void* address) {
    return static_cast<WirePointer>(reinterpret_cast<std::uintptr_t>(address));
}

void* FromWirePointer(WirePointer pointer) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(pointer));
}

}  // namespace ttx::platform
