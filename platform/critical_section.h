// A mutual-exclusion lock: a Windows critical section on Win32, a std::mutex
// in the POSIX stand-in. Not recursive: no thread enters it twice.
#pragma once

#include <memory>

namespace ttx::platform {

class CriticalSection {
  public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::platform
