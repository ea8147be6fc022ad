// The module's lock object, a critical section with traced variants, and the
// scope guard that holds it.
#pragma once

#include <cstdint>

#include "platform/critical_section.h"

namespace ttx {

class SyncLock {
  public:
    SyncLock() = default;
    virtual ~SyncLock() = default;
    SyncLock(const SyncLock&) = delete;
    SyncLock& operator=(const SyncLock&) = delete;

    // Writes "lock :", text and "\n" to the debugger output, then enters.
    virtual void LockTraced(const char* text);
    virtual void Lock();
    virtual void Unlock();
    // Writes "unlock :", text and "\n" to the debugger output, then leaves.
    virtual void UnlockTraced(const char* text);
    // Enters; the value is ignored.
    virtual void Lock(std::uint32_t value);

  private:
    platform::CriticalSection section;
};

// Holds a SyncLock for its scope, released on every way out.
class LockGuard {
  public:
    explicit LockGuard(SyncLock& held) : lock(&held) { lock->Lock(); }
    ~LockGuard() { lock->Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    SyncLock* lock;
};

}  // namespace ttx
