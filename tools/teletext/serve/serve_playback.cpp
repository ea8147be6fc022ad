// Pacing by the PTS. A PTS that goes back, or jumps ahead by more than a
// few seconds (the recording starting again, a cut, the 33-bit wrap),
// starts a new run of time from that PES rather than a long wait.
#include "tools/teletext/serve/serve_playback.h"

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/system/stop_wait.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t ptsPerSecond = 90000;
constexpr std::uint64_t largestGap = 5 * ptsPerSecond;

}  // namespace

PacedPlayback::PacedPlayback(const PlayOptions& playOptions, const Survey& surveyed,
                             Session& openedSession, ServedChannel& servedChannel,
                             PlayPace playPace)
    : given(playOptions),
      survey(surveyed),
      session(openedSession),
      served(servedChannel),
      pace(playPace) {}

PacedPlayback::~PacedPlayback() { Stop(); }

void PacedPlayback::Start() {
    thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void PacedPlayback::Stop() {
    thread.request_stop();
    if (thread.joinable()) thread.join();
}

void PacedPlayback::Run(const std::stop_token& stop) {
    const auto gate = [this, &stop](std::optional<std::uint64_t> pts) {
        return WaitForTime(pts, stop);
    };
    // The subtitle clock goes on across rounds: a PTS that steps back starts
    // a new timeline after the old one.
    const auto watch = [this](std::span<const std::uint8_t> pes) { served.FeedClock(pes); };
    for (;;) {
        // The module's store starts anew with the channel; the served pages
        // stay. What went wrong was said.
        const int code = PlayOpenedChannel(given, survey, session, watch, gate);
        if (stop.stop_requested()) return;
        if (code != exitSuccess) return;
        if (session.live) {
            Warn("the input has ended; its pages stay served");
            return;
        }
        if (!pace.loop) {
            Warn("the recording has ended; its pages stay served");
            return;
        }
    }
}

bool PacedPlayback::WaitForTime(std::optional<std::uint64_t> pts, const std::stop_token& stop) {
    if (stop.stop_requested()) return false;
    // A live input has its own pace.
    if (!pts || session.live) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!basePts || *pts < lastPts || *pts - lastPts > largestGap) {
        basePts = pts;
        baseTime = now;
    }
    lastPts = *pts;
    const double seconds = static_cast<double>(*pts - *basePts) / ptsPerSecond / pace.speed;
    const auto due = baseTime + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds));
    return WaitUntil(stop, due);
}

}  // namespace ttx::tool
