// A lock held for a long step that sends window messages (a channel change).
// A thread that waits for it keeps serving the messages that other threads
// send to its windows, as a thread waiting inside SendMessageA does, so that
// the holder may send to the waiter's windows without a deadlock. Not
// recursive: the holder asks HeldByCallingThread before it enters again.
#pragma once

#include <memory>

namespace ttx::platform {

class ServingLock {
  public:
    ServingLock();
    ~ServingLock();
    ServingLock(const ServingLock&) = delete;
    ServingLock& operator=(const ServingLock&) = delete;

    // Runs on the waiting thread before it sleeps, with the context given.
    using BeforeSleep = void (*)(void* context);

    // Waits without time limit for the lock, serving sent messages, and
    // calls beforeSleep (unless null) before each sleep: the holder may be
    // waiting for a thread whose message the caller is handling.
    void Enter(BeforeSleep beforeSleep, void* context);
    void Leave();
    bool HeldByCallingThread() const;

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::platform
