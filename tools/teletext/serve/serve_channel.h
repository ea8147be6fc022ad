// What `teletext serve` keeps of the channel it plays: a copy of every page
// and subpage the module announced, as it was when it last arrived, with how
// often it came and when; and the subtitle page as the screen showed it at
// each of its arrivals, whose cues are those `subs` makes. Pages outlive a
// restart of the module's store (a recording played again from its start)
// and the end of the recording; the subtitles start anew with each playback.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "tools/teletext/hosting/host_events.h"
#include "tools/teletext/pages/page_drawing.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/screen_cues.h"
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
    // How often the subtitle screen changed, and its lines now.
    std::uint64_t subtitleChanges = 0;
    std::vector<CueLine> subtitleLines;
    bool closed = false;
};

// The changes of the subtitle page's screen kept for its cues, and so the
// most cues served: half an hour of subtitles at a change every two
// seconds, however long a live stream or a loop plays.
inline constexpr std::size_t keptSubtitleChanges = 1000;

// Fetches a stored page from the module: Module_Teletext_Parser_GetPage.
using PageFetch = std::function<bool(std::int32_t page, std::int32_t subpage, PageCells& cells)>;

class ServedChannel {
  public:
    // page: the subtitle page, 0 for none.
    explicit ServedChannel(std::int32_t page = 0) : subtitlePage(page) {}

    std::int32_t SubtitlePage() const { return subtitlePage; }

    // The watcher thread: takes the pages whose count grew since the last
    // call, with cells from fetch.
    void Refresh(const std::map<std::uint32_t, PageArrivals>& arrivals, const PageFetch& fetch,
                 std::uint64_t nowMs);

    // Any thread. Every subpage received, by page and subpage, without cells.
    std::vector<ServedPage> Summaries();
    // Any thread. Every subpage received, with its cells, by page and subpage.
    std::vector<ServedPage> Pages();
    // A subpage, or with subpage -1 the one that arrived last.
    std::optional<ServedPage> Page(std::int32_t page, std::int32_t subpage);
    // The data thread, before each playback: the subtitle page's screen
    // starts anew, its letters taken as letters says (SessionLetters). The
    // lines on screen stay until the page next arrives.
    void StartSubtitles(const CharacterChoice& letters);
    // The data thread: each PES as the module gets it, for what each page's
    // receptions brought and for the subtitle page's screen and times.
    void FeedReceptions(std::span<const std::uint8_t> pes);
    // The host window's thread: the subtitle page's next arrival, with the
    // cells GetPage gave for it.
    void SubtitleArrived(const PageCells& cells);
    // Any thread: the subtitle page's cues so far in this playback, the
    // latest keptSubtitleChanges changes of its screen, as `subs` makes them.
    std::vector<Cue> SubtitleCues(const CueTiming& timing);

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
    std::uint64_t subtitleChanges = 0;
    std::vector<CueLine> subtitleLines;
    std::uint64_t version = 0;
    bool closed = false;

    const std::int32_t subtitlePage;
    // Apart from the pages' mutex: the data thread feeds it on every PES.
    std::mutex receptionsMutex;
    ShownReceptions receptions;
    // Apart from the others, which are never held with it: the data thread
    // feeds the screen on every PES, and its cues are made under it, as
    // they read its clock.
    std::mutex subtitlesMutex;
    struct SubtitleScreen {
        SubtitleScreen(std::int32_t page, const CharacterChoice& choice)
            : cues(page, keptSubtitleChanges), letters(choice) {}
        ScreenCues cues;
        CharacterChoice letters;
    };
    // This playback's; null without a subtitle page or before the first.
    // Shared with an arrival that took it before the next playback began.
    std::shared_ptr<SubtitleScreen> subtitles;
};

}  // namespace ttx::tool
