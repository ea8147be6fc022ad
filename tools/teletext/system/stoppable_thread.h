// A thread that another thread can stop at any time: its waits end early,
// and Stop returns once the thread has ended.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ttx::tool {

class StoppableThread {
  public:
    ~StoppableThread() { Stop(); }

    // Runs body on a new thread.
    void Start(std::function<void()> body);
    // Any thread but this one: ends its waits, and returns once it has ended.
    void Stop();

    bool Stopping();
    // The thread: waits until due or a stop. False once Stop was called.
    bool WaitUntil(std::chrono::steady_clock::time_point due);

  private:
    std::thread thread;
    std::mutex mutex;
    std::condition_variable woken;
    bool stopping = false;  // under mutex
};

}  // namespace ttx::tool
