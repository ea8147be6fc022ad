// Win32 side of the lock: a CRITICAL_SECTION.
#include "platform/critical_section.h"

#include <windows.h>

#include "platform/cache_line.h"

namespace ttx::platform {

// Lets one thread at a time past Enter; the owner may enter again without blocking, and the lock
// is free only after as many Leave calls as Enter calls.
struct alignas(cacheLineSize) CriticalSection::State {
    CRITICAL_SECTION section;
};

CriticalSection::CriticalSection() : state(std::make_unique<State>()) {
    InitializeCriticalSection(&state->section);
}

CriticalSection::~CriticalSection() { DeleteCriticalSection(&state->section); }

void CriticalSection::Enter() { EnterCriticalSection(&state->section); }

void CriticalSection::Leave() { LeaveCriticalSection(&state->section); }

}  // namespace ttx::platform
