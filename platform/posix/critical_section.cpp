// POSIX stand-in for the critical section: a std::mutex.
#include "platform/critical_section.h"

#include <mutex>

namespace ttx::platform {

struct CriticalSection::State {
    std::mutex mutex;
};

CriticalSection::CriticalSection() : state(std::make_unique<State>()) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter() { state->mutex.lock(); }

void CriticalSection::Leave() { state->mutex.unlock(); }

}  // namespace ttx::platform
