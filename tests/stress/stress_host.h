// The host application of the stress test: a recording host whose host
// window plays the registered channel through the demultiplexer, and whose
// three notification windows keep, for each channel set-up, the pages
// announced to them. Every request and notification is checked against the
// channel it belongs to, on the thread that handles it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/stress/stress_channels.h"
#include "tests/support/demultiplexer.h"
#include "tests/support/recording_host.h"

namespace ttx::test {

inline constexpr std::uint32_t stressNotifyMessage = 0x8201;
inline constexpr std::size_t notifyWindowCount = 3;

class StressHost {
  public:
    explicit StressHost(const std::vector<StressChannel>& channels);
    ~StressHost();
    StressHost(const StressHost&) = delete;
    StressHost& operator=(const StressHost&) = delete;

    platform::WindowHandle HostWindow() const { return host.HostWindow(); }
    platform::WindowHandle NotifyWindow(std::size_t index) const {
        return host.NotifyWindow(index);
    }

    void AcceptNextOpen(bool accept) { host.SetAnswer(accept); }

    // Each MSG_FILTER_OPEN begins an epoch: the number of opens so far.
    std::uint32_t Epoch() { return static_cast<std::uint32_t>(host.Opens()); }
    // Whether the last open was accepted and no close has followed.
    bool Registered() { return host.Registered(); }

    // Waits until every notification window has handled what was posted to
    // it before the call. Once the worker of an epoch has ended, all of that
    // epoch's notifications have then been counted.
    void SyncNotifications() { host.SyncNotifications(); }
    // Whether page × 100 + subpage was announced during `epoch`.
    bool Notified(std::uint32_t epoch, std::uint32_t code);

    // Rules that the windows' threads saw broken, since the last call.
    std::vector<std::string> TakeProblems() { return host.TakeProblems(); }

    std::int64_t Delivered() const { return demultiplexer.Delivered(); }
    std::int64_t Notifications() { return host.NoticeCount(); }
    std::int64_t Subtitles() { return host.SubtitleCount(); }

  private:
    // The recording host's hooks, on its windows' threads.
    void Opened(const FilterRequest& request, std::uint32_t epoch, bool accepted);
    void Subtitled(const SubtitleText& record, std::uint32_t epoch);
    void Noticed(std::uint32_t epoch, std::uint32_t code);
    // Caller holds mutex.
    void CheckTags(const std::string& text, std::uint32_t epoch, const char* what);

    const std::vector<StressChannel>& channels;
    std::mutex mutex;
    // The channel of each epoch, null for a PID of no channel.
    std::map<std::uint32_t, const StressChannel*> channelOf;
    std::map<std::uint32_t, std::set<std::uint32_t>> notified;  // epoch -> codes
    Demultiplexer demultiplexer;
    RecordingHost host;  // last: its windows' threads end first
};

}  // namespace ttx::test
