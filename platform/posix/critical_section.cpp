// POSIX stand-in for the critical section: a std::mutex, which sleeps on a
// futex only when another thread holds it.
#include "platform/critical_section.h"

#include <mutex>

#include "platform/cache_line.h"

namespace ttx::platform {

struct alignas(cacheLineSize) CriticalSection::State {
    std::mutex mutex;
};

CriticalSection::CriticalSection() : state(std::make_unique<State>()) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter() { state->mutex.lock(); }

void CriticalSection::Leave() { state->mutex.unlock(); }

}  // namespace ttx::platform
