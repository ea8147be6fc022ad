// Pacing by the PTS. A PTS that starts a new timeline (the recording
// starting again, a cut) starts a new run of time from that PES rather than
// a long wait; the 33-bit wrap is a step like any other.
#include "tools/teletext/serve/serve_playback.h"

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/system/stop_wait.h"

namespace ttx::tool {

PtsSchedule::Clock::time_point PtsSchedule::Due(std::uint64_t pts, Clock::time_point now) {
    const bool first = !timeline.lastPts;
    if (timeline.Add(pts).jumped || first) {
        runTicks = timeline.ticks;
        runStart = now;
    }
    const double seconds =
        static_cast<double>(timeline.ticks - runTicks) / ts::ptsPerSecond / speed;
    return runStart +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

PacedPlayback::PacedPlayback(const PlayOptions& playOptions, const Survey& surveyed,
                             Session& openedSession, ServedChannel& servedChannel,
                             PlayPace playPace)
    : given(playOptions),
      survey(surveyed),
      session(openedSession),
      served(servedChannel),
      pace(playPace),
      schedule(playPace.speed) {}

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
    // a new timeline after the old one. So does the reading of receptions,
    // as a receiver's screen does when the recording starts again.
    const auto watch = [this](std::span<const std::uint8_t> pes) {
        served.FeedClock(pes);
        served.FeedReceptions(pes);
    };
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
    return WaitUntil(stop, schedule.Due(*pts, PtsSchedule::Clock::now()));
}

}  // namespace ttx::tool
