// The host application of the stress test: its host window answers the
// filter requests and plays the registered channel through the
// demultiplexer; three notification windows keep, for each channel set-up,
// the pages announced to them. Every request and notification is checked
// against the channel it belongs to, on the thread that handles it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/stress/demultiplexer.h"
#include "tests/stress/stress_channels.h"
#include "tests/support/host_window_thread.h"

namespace ttx::test {

inline constexpr std::uint32_t stressNotifyMessage = 0x8201;
inline constexpr std::size_t notifyWindowCount = 3;

class StressHost {
  public:
    explicit StressHost(const std::vector<StressChannel>& channels);
    ~StressHost();
    StressHost(const StressHost&) = delete;
    StressHost& operator=(const StressHost&) = delete;

    platform::WindowHandle HostWindow() const { return host.Handle(); }
    platform::WindowHandle NotifyWindow(std::size_t index) const;

    void AcceptNextOpen(bool accept);

    // Each MSG_FILTER_OPEN begins an epoch: the number of opens so far.
    std::uint32_t Epoch();
    // Whether the last open was accepted and no close has followed.
    bool Registered();

    // Waits until every notification window has handled what was posted to
    // it before the call. Once the worker of an epoch has ended, all of that
    // epoch's notifications have then been counted.
    void SyncNotifications();
    // Whether page × 100 + subpage was announced during `epoch`.
    bool Notified(std::uint32_t epoch, std::uint32_t code);

    // Rules that the windows' threads saw broken, since the last call.
    std::vector<std::string> TakeProblems();

    std::int64_t Delivered() const { return demultiplexer.Delivered(); }
    std::int64_t Notifications();
    std::int64_t Subtitles();

  private:
    struct NotifyWindowThread;

    platform::MessageResult HandleHost(std::uint32_t message, platform::MessageParam wParam,
                                       platform::MessageParam lParam);
    platform::MessageResult HandleNotify(NotifyWindowThread& window, std::uint32_t message,
                                         platform::MessageParam wParam);
    // Caller holds mutex.
    void CheckTags(const std::string& text, std::uint32_t epoch, const char* what);
    void Problem(std::string text);

    const std::vector<StressChannel>& channels;
    std::mutex mutex;
    std::condition_variable changed;
    bool accept = true;
    bool registered = false;
    std::uint32_t epoch = 0;
    // The channel of each epoch, null for a PID of no channel.
    std::map<std::uint32_t, const StressChannel*> channelOf;
    std::map<std::uint32_t, std::set<std::uint32_t>> notified;  // epoch -> codes
    std::uint32_t syncsPosted = 0;
    std::int64_t notifications = 0;
    std::int64_t subtitles = 0;
    std::vector<std::string> problems;
    Demultiplexer demultiplexer;
    HostWindowThread host;
    std::vector<std::unique_ptr<NotifyWindowThread>> notify;
};

}  // namespace ttx::test
