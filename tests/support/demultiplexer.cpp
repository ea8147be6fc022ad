// The stress test's data thread.
#include "tests/support/demultiplexer.h"

namespace ttx::test {

// The data thread sleeps until there is a recording to play and nobody waits to change it, then
// delivers one packet per turn. Open starts a recording at its first packet. The callback runs
// with the mutex held, which is how Close waits for it, so it must not call Open or Close itself.
Demultiplexer::Demultiplexer() : thread([this] { Run(); }) {}

Demultiplexer::~Demultiplexer() {
    ++waiting;
    {
        std::lock_guard lock(mutex);
        ending = true;
        --waiting;
    }
    changed.notify_all();
    thread.join();
}

void Demultiplexer::Open(const std::vector<std::vector<std::uint8_t>>* pes,
                         StreamDataCallback deliver) {
    ++waiting;
    {
        std::lock_guard lock(mutex);
        // An empty recording counts as nothing to play, as Run takes next modulo its size.
        playing = pes->empty() ? nullptr : pes;
        callback = deliver;
        next = 0;
        --waiting;
    }
    changed.notify_all();
}

void Demultiplexer::Close() {
    ++waiting;
    {
        std::lock_guard lock(mutex);
        playing = nullptr;
        --waiting;
    }
    changed.notify_all();
}

void Demultiplexer::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting == 0 && (ending || playing != nullptr); });
        if (ending) return;
        const std::vector<std::uint8_t>& packet = (*playing)[next++ % playing->size()];
        callback(0, static_cast<std::int32_t>(packet.size()), packet.data());
        ++delivered;
    }
}

}  // namespace ttx::test
