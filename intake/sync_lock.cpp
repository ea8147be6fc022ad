// The lock object over a platform critical section.
#include "intake/sync_lock.h"

#include "platform/module.h"

namespace ttx {

// Traces before entering, so the text appears even when the thread then blocks on the section.
void SyncLock::LockTraced(const char* text) {
    platform::DebugOutput("lock :");
    platform::DebugOutput(text);
    platform::DebugOutput("\n");
    section.Enter();
}

void SyncLock::Lock() { section.Enter(); }

void SyncLock::Unlock() { section.Leave(); }

// Traces while the section is still held, so a slow debugger output lengthens the hold.
void SyncLock::UnlockTraced(const char* text) {
    platform::DebugOutput("unlock :");
    platform::DebugOutput(text);
    platform::DebugOutput("\n");
    section.Leave();
}

// Same section as Lock(): a thread holding one must not call the other.
void SyncLock::Lock(std::uint32_t) { section.Enter(); }

}  // namespace ttx
