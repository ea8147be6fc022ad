// Waiting for another thread by watching, before sleeping: a pause between
// two tests of a value that the other thread will change, and a watch of a
// condition for a while.
#pragma once

#include <chrono>
#include <thread>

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

// Tests done() again and again for up to `time`; true as soon as it holds,
// false when the time ran out. Now and then the thread yields its processor:
// the thread it waits for may be waiting for that very processor, as a thread
// just started often is.
template <typename Done>
bool SpinFor(std::chrono::microseconds time, Done&& done) {
    constexpr int testsBetweenYields = 64;
    const auto end = std::chrono::steady_clock::now() + time;
    for (int test = 1;; ++test) {
        if (done()) return true;
        if (test % testsBetweenYields == 0) {
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() >= end) return false;
        }
        SpinPause();
    }
}

}  // namespace ttx::platform
