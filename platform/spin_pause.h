// A pause between two tests of a value that another thread will change.
#pragma once

namespace ttx::platform {

// Tells the processor that the thread spins: on x86 the pause instruction,
// which leaves the core's resources to a sibling hardware thread and keeps
// the spin from flooding the memory system with loads. A compiler barrier
// elsewhere.
inline void SpinPause() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#else
    __asm__ __volatile__("" ::: "memory");
#endif
}

}  // namespace ttx::platform
