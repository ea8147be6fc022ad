// POSIX stand-in for the critical section: a std::mutex, tried a number of
// times before the thread sleeps on it, as a Windows critical section spins.
#include "platform/critical_section.h"

#include <mutex>

#include "platform/cache_line.h"
#include "platform/spin_wait.h"

namespace ttx::platform {
namespace {

// The module holds its locks for well under a microsecond (a record into or
// out of the ring, a page into the store): the owner is about to leave, and
// a sleep, with the wake-up that it costs the owner, takes microseconds.
constexpr int triesBeforeSleep = 100;

}  // namespace

struct alignas(cacheLineSize) CriticalSection::State {
    std::mutex mutex;
};

CriticalSection::CriticalSection() : state(std::make_unique<State>()) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter() {
    for (int attempt = 0; attempt < triesBeforeSleep; ++attempt) {
        if (state->mutex.try_lock()) return;
        SpinPause();
    }
    state->mutex.lock();
}

void CriticalSection::Leave() { state->mutex.unlock(); }

}  // namespace ttx::platform
