// What `teletext serve` keeps of the channel it plays: a copy of every page
// and subpage the module announced, as it was when it last arrived, with how
// often it came and when; and the subtitle texts. Pages outlive a restart
// of the module's store (a recording played again from its start) and the
// end of the recording.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "teletext/subtitle_text.h"
#include "tools/teletext/hosting/host_events.h"
#include "tools/teletext/pages/page_drawing.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

using PageCells = std::array<std::uint16_t, 1200>;

struct ServedPage {
    std::int32_t page = 0;
    std::int32_t subpage = 0;
    std::uint32_t count = 0;          // page-arrival notifications
    std::uint64_t lastArrivalMs = 0;  // since the server started
    std::uint64_t version = 0;        // the channel's version when it last changed
    PageCells cells{};
    // What the page's receptions brought when its cells were fetched; none
    // when the tool read none of them.
    std::optional<ShownFacts> shown;
};

struct ChannelChanges {
    std::uint64_t version = 0;
    std::vector<ServedPage> changed;   // page, subpage and count only, no cells
    std::optional<ServedPage> header;  // the page that arrived last, with its cells
    std::uint64_t subtitleCount = 0;
    std::optional<SubtitleText> lastSubtitle;
    bool closed = false;
};

// Fetches a stored page from the module: Module_Teletext_Parser_GetPage.
using PageFetch = std::function<bool(std::int32_t page, std::int32_t subpage, PageCells& cells)>;

class ServedChannel {
  public:
    // subtitlePage: 0 for none.
    explicit ServedChannel(std::int32_t subtitlePage = 0) : clock(subtitlePage) {}

    // The watcher thread: takes the pages whose count grew since the last
    // call, with cells from fetch, and the subtitle texts when there are more.
    void Refresh(const std::map<std::uint32_t, PageArrivals>& arrivals, const PageFetch& fetch,
                 std::uint64_t nowMs);
    void RefreshSubtitles(std::vector<SubtitleText> texts);

    // Any thread. Every subpage received, by page and subpage, without cells.
    std::vector<ServedPage> Summaries();
    // A subpage, or with subpage -1 the one that arrived last.
    std::optional<ServedPage> Page(std::int32_t page, std::int32_t subpage);
    std::vector<SubtitleText> Subtitles();
    // The data thread: each PES as the module gets it, for the subtitle
    // page's clock.
    void FeedClock(std::span<const std::uint8_t> pes);
    // The data thread: each PES as the module gets it, for what each page's
    // receptions brought.
    void FeedReceptions(std::span<const std::uint8_t> pes);
    // Any thread: the texts so far as cues, timed as `subs` times them, from
    // when their page's header came. english: the channel's language is
    // English (see ScreenLines).
    std::vector<Cue> Cues(std::uint64_t maxDurationMs, bool english);

    // An event stream's thread: blocks until the version passes `seen` or
    // the channel is closed, at most timeoutMs, and gives what changed.
    ChannelChanges WaitForChanges(std::uint64_t seen, std::uint32_t timeoutMs);
    // Wakes every waiter for good: the server is stopping.
    void Close();

  private:
    ChannelChanges ChangesSince(std::uint64_t seen);  // mutex held

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint32_t, ServedPage> pages;  // by page × 100 + subpage
    std::uint32_t lastArrived = 0;              // its code; 0: none yet
    std::vector<SubtitleText> subtitles;
    SubtitleClock clock;
    // Apart from the pages' mutex: the data thread feeds it on every PES.
    std::mutex receptionsMutex;
    ShownReceptions receptions;
    std::uint64_t version = 0;
    bool closed = false;
};

}  // namespace ttx::tool
