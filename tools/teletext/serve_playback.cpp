// Pacing by the PTS. A PTS that goes back, or jumps ahead by more than a
// few seconds (the recording starting again, a cut, the 33-bit wrap),
// starts a new run of time from that PES rather than a long wait.
#include "tools/teletext/serve_playback.h"

#include "tools/teletext/diagnostics.h"
#include "tools/teletext/playback.h"
#include "tools/teletext/session.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t ptsPerSecond = 90000;
constexpr std::uint64_t largestGap = 5 * ptsPerSecond;

}  // namespace

PacedPlayback::PacedPlayback(std::string recording, const Channel& playedChannel,
                             ModuleHost& moduleHost, ServedChannel& servedChannel,
                             PlayPace playPace)
    : path(std::move(recording)),
      channel(playedChannel),
      host(moduleHost),
      served(servedChannel),
      pace(playPace) {}

PacedPlayback::~PacedPlayback() { Stop(); }

void PacedPlayback::Start() {
    thread = std::thread([this] { Run(); });
}

void PacedPlayback::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        woken.notify_all();
    }
    if (thread.joinable()) thread.join();
}

void PacedPlayback::Run() {
    const auto gate = [this](std::optional<std::uint64_t> pts) { return WaitForTime(pts); };
    // The subtitle clock goes on across rounds: a PTS that steps back starts
    // a new timeline after the old one.
    const auto watch = [this](std::span<const std::uint8_t> pes) { served.FeedClock(pes); };
    for (;;) {
        // The module's store starts anew with the channel; the served pages stay.
        PlaybackReport report;
        std::string error;
        if (!PlayRecording(path, channel, host, nullptr, report, error, watch, gate)) {
            Warn(error);
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
        }
        if (report.pesDelivered == 0) {
            // Played again, it would bring nothing either, as fast as it can read.
            Warn("no teletext PES on PID " + PidText(channel.pid) + ": nothing to serve");
            return;
        }
        if (!pace.loop) {
            Warn("the recording has ended; its pages stay served");
            return;
        }
    }
}

bool PacedPlayback::WaitForTime(std::optional<std::uint64_t> pts) {
    std::unique_lock lock(mutex);
    if (stopping) return false;
    if (!pts) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!basePts || *pts < lastPts || *pts - lastPts > largestGap) {
        basePts = pts;
        baseTime = now;
    }
    lastPts = *pts;
    const double seconds = static_cast<double>(*pts - *basePts) / ptsPerSecond / pace.speed;
    const auto due = baseTime + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds));
    woken.wait_until(lock, due, [this] { return stopping; });
    return !stopping;
}

}  // namespace ttx::tool
