// When each reception of the subtitle page was on air, read from the PES the
// tool hands the module (ISO/IEC 13818-1 PTS, 90 kHz, 33 bits; ETS 300 706
// page headers). The module stamps a text with the PTS of the record whose
// header completed its page, the next header of its magazine; a viewer saw
// the page from the PES that carried its own header. The clock keeps both,
// on one stream time that never goes back, the PTS timeline of
// tools/ts/pts_timeline.h.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "teletext/subtitle_text.h"
#include "tools/ts/pts_timeline.h"

namespace ttx::tool {

// Milliseconds of stream time, from the first PTS of the teletext stream.
using StreamMs = std::int64_t;

struct PageReception {
    std::int64_t modulePts = 0;  // what the module sends with its text
    StreamMs beganMs = 0;        // the PES that carried the page's header
    StreamMs completedMs = 0;    // the PES whose header completed it
};

struct PtsJump {
    StreamMs atMs = 0;        // the stream time where the new timeline starts
    std::int64_t stepMs = 0;  // the PTS's step, negative when it went back
};

class SubtitleClock {
  public:
    explicit SubtitleClock(std::int32_t subtitlePage);

    // Each PES, in the order the module gets it.
    void Feed(std::span<const std::uint8_t> pes);

    std::optional<std::uint64_t> FirstPts() const { return firstPts; }
    // The stream time of the last PES that carried a PTS.
    StreamMs EndMs() const { return TicksToMs(timeline.ticks); }
    // The receptions kept: all of them, unless some were forgotten.
    const std::deque<PageReception>& Receptions() const { return receptions; }
    // How many receptions came, those forgotten too.
    std::size_t ReceptionCount() const { return forgotten + receptions.size(); }
    // The reception at index, counted from the first that came; null when
    // it has not come or was forgotten.
    const PageReception* Reception(std::size_t index) const;
    // For a live run, whose clock would else grow by one reception a page:
    // forgets the receptions before index, which nothing will ask for.
    void ForgetReceptionsBefore(std::size_t index);
    const std::vector<PtsJump>& Jumps() const { return jumps; }

    // For each text the module sent, in order, the reception it came from:
    // the next one whose PTS is the text's, as the module sends texts in
    // the order of completion. Null where none matches. next: the index,
    // counted as Reception counts, where the search starts, and where the
    // next text's will start.
    std::vector<const PageReception*> Match(const std::vector<SubtitleText>& texts,
                                            std::size_t& next) const;

  private:
    static StreamMs TicksToMs(std::uint64_t ticks) { return static_cast<StreamMs>(ticks / 90); }
    void Tick(std::uint64_t pts);
    // A header of the subtitle page's magazine.
    void Header(std::optional<std::int32_t> page);

    std::int32_t subtitlePage;
    int subtitleMagazine;
    std::optional<std::uint64_t> firstPts;
    ts::PtsTimeline timeline;
    std::int64_t modulePts = 0;
    bool subtitleOpen = false;  // the subtitle page's magazine is receiving it
    StreamMs openedMs = 0;
    std::deque<PageReception> receptions;
    std::size_t forgotten = 0;  // receptions before the first kept
    std::vector<PtsJump> jumps;
};

}  // namespace ttx::tool
