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

void AwaitSubtitles(Session& session, ServedChannel& served) {
    // The screen's text needs none of the module's, which would grow with
    // a live stream or a loop.
    session.keepsSubtitleTexts = false;
    const std::int32_t page = served.SubtitlePage();
    if (page == 0) return;
    session.awaitedPages = {page};
    session.onArrival = [&session, &served, page](std::uint32_t code) {
        PageCells cells{};
        if (static_cast<std::int32_t>(code / 100) == page &&
            session.host->GetPage(page, static_cast<std::int32_t>(code % 100), cells.data())) {
            served.SubtitleArrived(cells);
        }
    };
}

PacedPlayback::PacedPlayback(const PlayOptions& playOptions, const Survey& surveyed,
                             Session& openedSession, ServedChannel& servedChannel,
                             PlayPace playPace, const CharacterChoice& subtitleLetters)
    : given(playOptions),
      survey(surveyed),
      session(openedSession),
      served(servedChannel),
      pace(playPace),
      letters(subtitleLetters),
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
    // The reading of the pages' receptions goes on across rounds, as a
    // receiver's screen does when the recording starts again.
    const auto watch = [this](std::span<const std::uint8_t> pes) { served.FeedReceptions(pes); };
    for (;;) {
        // The module's store starts anew with the channel; the served pages
        // stay, and the subtitles start again with their times, as `subs`
        // gives them for the recording. What went wrong was said.
        served.StartSubtitles(letters);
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
