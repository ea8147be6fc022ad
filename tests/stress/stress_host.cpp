// The stress test's host windows and their checks.
#include "tests/stress/stress_host.h"

#include <algorithm>

#include "intake/filter_request.h"
#include "teletext/page_record.h"
#include "teletext/subtitle_text.h"

namespace ttx::test {
namespace {

// Posted by the host window to every notification window when an epoch
// begins (wParam: the epoch), and by SyncNotifications (wParam: its number).
constexpr std::uint32_t epochMessage = 0x8202;
constexpr std::uint32_t syncMessage = 0x8203;

}  // namespace

struct StressHost::NotifyWindowThread {
    explicit NotifyWindowThread(StressHost& owner)
        : window([this, &owner](std::uint32_t message, platform::MessageParam wParam,
                                platform::MessageParam) {
              return owner.HandleNotify(*this, message, wParam);
          }) {}

    std::uint32_t epoch = 0;      // guarded by the host's mutex
    std::uint32_t syncsSeen = 0;  // guarded by the host's mutex
    HostWindowThread window;
};

platform::WindowHandle StressHost::NotifyWindow(std::size_t index) const {
    return notify[index]->window.Handle();
}

StressHost::StressHost(const std::vector<StressChannel>& playable)
    : channels(playable),
      host([this](std::uint32_t message, platform::MessageParam wParam,
                  platform::MessageParam lParam) { return HandleHost(message, wParam, lParam); }) {
    for (std::size_t i = 0; i < notifyWindowCount; ++i) {
        notify.push_back(std::make_unique<NotifyWindowThread>(*this));
    }
}

StressHost::~StressHost() { demultiplexer.Close(); }

void StressHost::AcceptNextOpen(bool accepting) {
    std::lock_guard lock(mutex);
    accept = accepting;
}

std::uint32_t StressHost::Epoch() {
    std::lock_guard lock(mutex);
    return epoch;
}

bool StressHost::Registered() {
    std::lock_guard lock(mutex);
    return registered;
}

void StressHost::SyncNotifications() {
    std::unique_lock lock(mutex);
    const std::uint32_t marker = ++syncsPosted;
    lock.unlock();
    for (const auto& window : notify) {
        platform::PostWindowMessage(window->window.Handle(), syncMessage, marker, 0);
    }
    lock.lock();
    changed.wait(lock, [&] {
        return std::all_of(notify.begin(), notify.end(),
                           [&](const auto& window) { return window->syncsSeen >= marker; });
    });
}

bool StressHost::Notified(std::uint32_t inEpoch, std::uint32_t code) {
    std::lock_guard lock(mutex);
    const auto codes = notified.find(inEpoch);
    return codes != notified.end() && codes->second.count(code) != 0;
}

std::vector<std::string> StressHost::TakeProblems() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    taken.swap(problems);
    return taken;
}

std::int64_t StressHost::Notifications() {
    std::lock_guard lock(mutex);
    return notifications;
}

std::int64_t StressHost::Subtitles() {
    std::lock_guard lock(mutex);
    return subtitles;
}

platform::MessageResult StressHost::HandleHost(std::uint32_t message, platform::MessageParam wParam,
                                               platform::MessageParam lParam) {
    if (message != WM_USER_MESSAGE) return 0;
    if (wParam == MSG_FILTER_OPEN) {
        const auto* request = reinterpret_cast<const FilterRequest*>(lParam);
        const std::uint32_t pid = request->pid & 0x7FFFu;
        const auto found = std::find_if(channels.begin(), channels.end(),
                                        [&](const StressChannel& c) { return c.pid == pid; });
        std::lock_guard lock(mutex);
        ++epoch;
        channelOf[epoch] = found == channels.end() ? nullptr : &*found;
        // Every notification that a window handles after this marker was
        // posted by this epoch's worker: the previous worker has ended, and
        // this one gets no data before the demultiplexer plays it below.
        for (const auto& window : notify) {
            platform::PostWindowMessage(window->window.Handle(), epochMessage, epoch, 0);
        }
        registered = accept;
        if (accept && found != channels.end()) {
            demultiplexer.Open(&found->pes, reinterpret_cast<StreamDataCallback>(
                                                platform::FromWirePointer(request->dataCallback)));
        }
        return accept ? 1 : 0;
    }
    if (wParam == MSG_FILTER_CLOSE) {
        // No packet of the closed filter is delivered once this returns.
        demultiplexer.Close();
        std::lock_guard lock(mutex);
        if (!registered) Problem("MSG_FILTER_CLOSE without a registered filter");
        registered = false;
    } else if (wParam == MSG_SUBTITLE_TEXT) {
        const auto* record = reinterpret_cast<const SubtitleText*>(lParam);
        std::string text;
        for (const std::uint16_t unit : record->text) text += static_cast<char>(unit & 0x7F);
        std::lock_guard lock(mutex);
        ++subtitles;
        CheckTags(text, epoch, "subtitle");
    }
    return 0;
}

platform::MessageResult StressHost::HandleNotify(NotifyWindowThread& window, std::uint32_t message,
                                                 platform::MessageParam wParam) {
    std::lock_guard lock(mutex);
    if (message == epochMessage) {
        window.epoch = static_cast<std::uint32_t>(wParam);
    } else if (message == syncMessage) {
        window.syncsSeen = static_cast<std::uint32_t>(wParam);
        changed.notify_all();
    } else if (message == stressNotifyMessage) {
        ++notifications;
        const auto code = static_cast<std::uint32_t>(wParam);
        notified[window.epoch].insert(code);
        const auto channel = channelOf.find(window.epoch);
        if (channel == channelOf.end() || channel->second == nullptr) {
            Problem("notification " + std::to_string(code) + " outside a known channel");
            return 0;
        }
        const std::vector<std::uint32_t>& codes = channel->second->pageCodes;
        if (!std::binary_search(codes.begin(), codes.end(), code)) {
            Problem("notification " + std::to_string(code) + " of no page of channel " +
                    channel->second->name);
        }
    }
    return 0;
}

void StressHost::CheckTags(const std::string& text, std::uint32_t inEpoch, const char* what) {
    const auto channel = channelOf.find(inEpoch);
    if (channel == channelOf.end() || channel->second == nullptr) {
        Problem(std::string(what) + " outside a known channel");
        return;
    }
    for (const StressChannel& other : channels) {
        if (other.tag.empty()) continue;
        const bool found = text.find(other.tag) != std::string::npos;
        if (found != (&other == channel->second)) {
            Problem(std::string(what) + " '" + text + "' on channel " + channel->second->name);
        }
    }
}

void StressHost::Problem(std::string text) {
    if (problems.size() < 20) problems.push_back(std::move(text));
}

}  // namespace ttx::test
