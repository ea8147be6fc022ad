// The stress test's checks of what its host windows receive.
#include "tests/stress/stress_host.h"

#include <algorithm>

#include "host/module_context.h"

namespace ttx::test {

// Turns the recording host's hooks into checks, run on the threads of its windows. Opened notes
// which channel an epoch plays and then starts the demultiplexer; Subtitled and Noticed look that
// channel up and report what does not belong to it. The mutex guards channelOf and notified, as
// the windows' threads fill them while another thread may ask Notified. It may be held while the
// recording host's own mutex is taken, as ReportProblem does, because that host calls these hooks
// with its mutex released.
StressHost::StressHost(const std::vector<StressChannel>& playable)
    : channels(playable),
      host({.notifyWindows = notifyWindowCount,
            .notifyMessage = stressNotifyMessage,
            .keepRecords = false,
            .dataCallback = &OnStreamData,
            .hooks = {
                .onOpen = [this](const FilterRequest& request, std::uint32_t epoch,
                                 bool accepted) { Opened(request, epoch, accepted); },
                // No packet of the closed filter is delivered once this returns.
                .onClose = [this] { demultiplexer.Close(); },
                .onSubtitle = [this](const SubtitleText& record,
                                     std::uint32_t epoch) { Subtitled(record, epoch); },
                .onNotice = [this](std::size_t, std::uint32_t epoch,
                                   PageNotice notice) { Noticed(epoch, notice.code); },
            }}) {}

// The host member is destroyed before the demultiplexer, so deliveries are stopped here, before
// its windows go.
StressHost::~StressHost() { demultiplexer.Close(); }

bool StressHost::Notified(std::uint32_t inEpoch, std::uint32_t code) {
    std::lock_guard lock(mutex);
    const auto codes = notified.find(inEpoch);
    return codes != notified.end() && codes->second.count(code) != 0;
}

void StressHost::Opened(const FilterRequest& request, std::uint32_t epoch, bool accepted) {
    // The request's PID has its top bit set: 0x8101 gives 0x101, the PID of channel A.
    const std::uint32_t pid = request.pid & 0x7FFFu;
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [&](const StressChannel& c) { return c.pid == pid; });
    {
        std::lock_guard lock(mutex);
        channelOf[epoch] = found == channels.end() ? nullptr : &*found;
    }
    // This epoch's worker gets no data, and so sends no notification, before
    // its channel is known.
    if (accepted && found != channels.end()) {
        demultiplexer.Open(&found->pes, reinterpret_cast<StreamDataCallback>(
                                            platform::FromWirePointer(request.dataCallback)));
    }
}

void StressHost::Subtitled(const SubtitleText& record, std::uint32_t epoch) {
    std::string text;
    // Keeps 7 bits of each unit, so 0x0041 becomes 'A'; the tags are plain ASCII and come through
    // unchanged.
    for (const std::uint16_t unit : record.text) text += static_cast<char>(unit & 0x7F);
    std::lock_guard lock(mutex);
    CheckTags(text, epoch, "subtitle");
}

void StressHost::Noticed(std::uint32_t epoch, std::uint32_t code) {
    std::lock_guard lock(mutex);
    // Stored before the checks, so a code that is reported below still counts as announced.
    notified[epoch].insert(code);
    const auto channel = channelOf.find(epoch);
    if (channel == channelOf.end() || channel->second == nullptr) {
        host.ReportProblem("notification " + std::to_string(code) + " outside a known channel");
        return;
    }
    const std::vector<std::uint32_t>& codes = channel->second->pageCodes;
    // The search needs ascending codes, which PageCodes gives by copying them out of a std::set.
    if (!std::binary_search(codes.begin(), codes.end(), code)) {
        host.ReportProblem("notification " + std::to_string(code) + " of no page of channel " +
                           channel->second->name);
    }
}

void StressHost::CheckTags(const std::string& text, std::uint32_t inEpoch, const char* what) {
    const auto channel = channelOf.find(inEpoch);
    if (channel == channelOf.end() || channel->second == nullptr) {
        host.ReportProblem(std::string(what) + " outside a known channel");
        return;
    }
    for (const StressChannel& other : channels) {
        if (other.tag.empty()) continue;
        const bool found = text.find(other.tag) != std::string::npos;
        // On channel B, a text with only channel A's tag is reported twice: for the foreign tag
        // and for its own missing one.
        if (found != (&other == channel->second)) {
            host.ReportProblem(std::string(what) + " '" + text + "' on channel " +
                               channel->second->name);
        }
    }
}

}  // namespace ttx::test
