// Pointers inside records exchanged with the host are 32 bits wide. On Win32
// a wire pointer is the address itself; the 64-bit POSIX stand-in hands out
// small numbers that stand for addresses registered with it.
#pragma once

#include <cstdint>

namespace ttx::platform {

using WirePointer = std::uint32_t;

// Gives the 32-bit form of an address; null gives 0.
WirePointer ToWirePointer(const void* address);

// Gives back the address of a wire pointer; 0, or a value that stands for no
// known address, gives null.
void* FromWirePointer(WirePointer pointer);

}  // namespace ttx::platform
