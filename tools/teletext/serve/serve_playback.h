// The data thread of `teletext serve`: plays a recording at its own pace,
// each teletext PES when its PTS (ISO/IEC 13818-1, 90 kHz) says, so that
// pages and subtitles come as they did on air; faster by a factor, and
// again from the start when asked. A live input plays as it comes, once.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

#include "tools/teletext/playback/session.h"
#include "tools/teletext/serve/serve_channel.h"
#include "tools/ts/pts_timeline.h"

namespace ttx::tool {

struct PlayPace {
    double speed = 1;   // 1: as on air
    bool loop = false;  // from the start again at the end
};

// When each PES is due, on the PTS timeline that `info` and `subs` use
// (tools/ts/pts_timeline.h): a pause of up to a minute is waited out, as on
// air; a jump (a cut, the recording played again) starts a new run at once.
class PtsSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PtsSchedule(double playSpeed) : speed(playSpeed) {}

    // The time the PES with this PTS is due, given the time now.
    Clock::time_point Due(std::uint64_t pts, Clock::time_point now);

  private:
    double speed;
    ts::PtsTimeline timeline;
    // Where the current run started, on the timeline and on the clock.
    std::uint64_t runTicks = 0;
    Clock::time_point runStart;
};

// Before the session opens its channel: each arrival of the served
// subtitle page is fetched from the module for its screen, on the host
// window's thread, before the module may store the page again; the
// module's subtitle texts are not kept.
void AwaitSubtitles(Session& session, ServedChannel& served);

class PacedPlayback {
  public:
    // session: opened on the survey's channel; its host stays the caller's.
    // letters: where the subtitles' letters come from (SessionLetters).
    PacedPlayback(const PlayOptions& given, const Survey& survey, Session& session,
                  ServedChannel& served, PlayPace pace, const CharacterChoice& letters);
    ~PacedPlayback();

    void Start();
    // Any thread but the data thread: ends the playback, waking its wait
    // for the next PES, and returns once the thread has ended. A live
    // input's wait for data ends with the stop request (stop_signal.h).
    void Stop();

  private:
    void Run(const std::stop_token& stop);
    // The data thread, before each PES: waits until its time. False once
    // Stop was called.
    bool WaitForTime(std::optional<std::uint64_t> pts, const std::stop_token& stop);

    const PlayOptions& given;
    const Survey& survey;
    Session& session;
    ServedChannel& served;
    PlayPace pace;
    CharacterChoice letters;
    std::jthread thread;
    PtsSchedule schedule;  // the data thread's
};

}  // namespace ttx::tool
