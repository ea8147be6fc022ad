// The host's demultiplexer as the threaded tests play it: a data thread of
// its own that hands the PES of the open filter's recording to the module's data
// callback over and over, as fast as the callback takes them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "intake/host_interface.h"

namespace ttx::test {

class Demultiplexer {
  public:
    Demultiplexer();
    // Ends the data thread.
    ~Demultiplexer();
    Demultiplexer(const Demultiplexer&) = delete;
    Demultiplexer& operator=(const Demultiplexer&) = delete;

    // From now on `pes` is played in a loop to `callback`.
    void Open(const std::vector<std::vector<std::uint8_t>>* pes, StreamDataCallback callback);
    // Returns once the packet being delivered, if any, has been taken; no
    // packet is delivered after it until the next Open.
    void Close();

    std::int64_t Delivered() const { return delivered.load(); }

  private:
    void Run();

    std::mutex mutex;  // held by the data thread while it delivers a packet
    std::condition_variable changed;
    // Threads waiting to change what is played; the data thread lets them
    // in before its next packet, so that it cannot keep them out.
    std::atomic<int> waiting{0};
    const std::vector<std::vector<std::uint8_t>>* playing = nullptr;
    StreamDataCallback callback = nullptr;
    std::size_t next = 0;
    bool ending = false;
    std::atomic<std::int64_t> delivered{0};
    std::thread thread;
};

}  // namespace ttx::test
