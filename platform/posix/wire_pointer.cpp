// POSIX stand-in for 32-bit wire pointers: the 64-bit process registers each
// address it puts into a host record and hands out its number instead.
#include "platform/wire_pointer.h"

#include <mutex>
#include <vector>

namespace ttx::platform {
namespace {

std::mutex registryMutex;
std::vector<const void*> registry;  // wire pointer n stands for registry[n - 1]

}  // namespace

WirePointer ToWirePointer(const void* address) {
    if (address == nullptr) return 0;
    std::lock_guard lock(registryMutex);
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (registry[i] == address) return static_cast<WirePointer>(i + 1);
    }
    registry.push_back(address);
    return static_cast<WirePointer>(registry.size());
}

void* FromWirePointer(WirePointer pointer) {
    std::lock_guard lock(registryMutex);
    if (pointer == 0 || pointer > registry.size()) return nullptr;
    return const_cast<void*>(registry[pointer - 1]);
}

}  // namespace ttx::platform
