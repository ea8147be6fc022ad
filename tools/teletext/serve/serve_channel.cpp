// The served channel's copy of the pages, and the versions that tell each
// event stream what changed since it last looked.
#include "tools/teletext/serve/serve_channel.h"

#include <chrono>

namespace ttx::tool {

// Turns page arrivals and subtitle changes into one rising version, which WaitForChanges compares
// with the version its caller last saw. Refresh picks the grown pages under the mutex, fetches
// them with it released, then stores them under it again and wakes the waiters. Subtitles take
// another path: StartSubtitles makes a screen, FeedReceptions feeds it the stream, and
// SubtitleArrived joins the cells to it and publishes its lines. Readers are handed copies, so
// what they hold stays as it was once the lock is gone.
void ServedChannel::Refresh(const std::map<std::uint32_t, PageArrivals>& arrivals,
                            const PageFetch& fetch, std::uint64_t nowMs) {
    // Fetched outside the lock: rendering a page takes the module's own lock.
    std::vector<ServedPage> fresh;
    std::uint32_t newest = 0;
    std::uint32_t newestArrival = 0;
    {
        std::lock_guard lock(mutex);
        for (const auto& [code, arrival] : arrivals) {
            const auto known = pages.find(code);
            // With 7 kept, a count of 7 is skipped and 8 is taken; several arrivals between two
            // calls become one update.
            if (known != pages.end() && known->second.count >= arrival.count) continue;
            ServedPage& page = fresh.emplace_back();
            // Code 88805 is page 888, subpage 5.
            page.page = static_cast<std::int32_t>(code / 100);
            page.subpage = static_cast<std::int32_t>(code % 100);
            page.count = arrival.count;
            if (known != pages.end()) page.cells = known->second.cells;
            // On equal arrivals the higher code wins, as the map runs in ascending order.
            if (newest == 0 || arrival.lastArrival >= newestArrival) {
                newest = code;
                newestArrival = arrival.lastArrival;
            }
        }
    }
    // Leaves the version alone, so no stream wakes for nothing.
    if (fresh.empty()) return;
    // A page the module no longer holds (its store restarted with the
    // recording) keeps the cells it had.
    for (ServedPage& page : fresh) fetch(page.page, page.subpage, page.cells);
    {
        std::lock_guard lock(receptionsMutex);
        for (ServedPage& page : fresh) {
            // Copied under the lock, because FeedReceptions may change what the pointer refers to
            // once it is released.
            if (const ShownFacts* shown = receptions.Find(page.page, page.subpage)) {
                page.shown = *shown;
            }
        }
    }
    std::lock_guard lock(mutex);
    // One step for the whole batch: three pages stored at version 8 all reach a stream that saw 7,
    // in one answer.
    ++version;
    for (ServedPage& page : fresh) {
        page.lastArrivalMs = nowMs;
        page.version = version;
        pages[static_cast<std::uint32_t>(page.page * 100 + page.subpage)] = page;
    }
    lastArrived = newest;
    changed.notify_all();
}

std::vector<ServedPage> ServedChannel::Summaries() {
    std::lock_guard lock(mutex);
    std::vector<ServedPage> summaries;
    summaries.reserve(pages.size());
    // Code order keeps a page's subpages next to each other, which the page list's grouping relies
    // on.
    for (const auto& [code, page] : pages) {
        ServedPage& summary = summaries.emplace_back();
        summary.page = page.page;
        summary.subpage = page.subpage;
        summary.count = page.count;
        summary.lastArrivalMs = page.lastArrivalMs;
        summary.version = page.version;
    }
    return summaries;
}

std::vector<ServedPage> ServedChannel::Pages() {
    std::lock_guard lock(mutex);
    std::vector<ServedPage> all;
    all.reserve(pages.size());
    for (const auto& [code, page] : pages) all.push_back(page);
    return all;
}

std::optional<ServedPage> ServedChannel::Page(std::int32_t page, std::int32_t subpage) {
    std::lock_guard lock(mutex);
    if (subpage >= 0) {
        const auto found = pages.find(static_cast<std::uint32_t>(page * 100 + subpage));
        if (found == pages.end()) return std::nullopt;
        return found->second;
    }
    const ServedPage* latest = nullptr;
    // For page 100 this spans codes 10000 to 10099. Subpages stored by the same Refresh share a
    // version, and the lowest of them wins.
    const auto first = pages.lower_bound(static_cast<std::uint32_t>(page * 100));
    const auto end = pages.lower_bound(static_cast<std::uint32_t>(page * 100 + 100));
    for (auto it = first; it != end; ++it) {
        if (latest == nullptr || it->second.version > latest->version) latest = &it->second;
    }
    if (latest == nullptr) return std::nullopt;
    return *latest;
}

void ServedChannel::StartSubtitles(const CharacterChoice& letters) {
    if (subtitlePage == 0) return;
    // A recording played again is timed from its start again, as `subs`
    // times it; what a reception before the restart brought is no part of it.
    auto screen = std::make_shared<SubtitleScreen>(subtitlePage, letters);
    std::lock_guard lock(subtitlesMutex);
    subtitles = std::move(screen);
}

void ServedChannel::FeedReceptions(std::span<const std::uint8_t> pes) {
    {
        std::lock_guard lock(receptionsMutex);
        receptions.Feed(pes);
    }
    std::lock_guard lock(subtitlesMutex);
    if (subtitles) subtitles->cues.Feed(pes);
}

void ServedChannel::SubtitleArrived(const PageCells& cells) {
    std::shared_ptr<SubtitleScreen> screen;
    {
        std::lock_guard lock(subtitlesMutex);
        // The shared pointer keeps this screen alive if StartSubtitles replaces it meanwhile.
        screen = subtitles;
    }
    if (!screen) return;
    // Without the subtitles' lock: the data thread may be reading the next
    // reception meanwhile, and the screen pairs them itself.
    screen->cues.Arrived(cells, screen->letters);
    std::vector<CueLine> lines = screen->cues.LinesOnScreen();
    std::lock_guard lock(mutex);
    // A repeat of the same lines raises no version and wakes no one.
    if (lines == subtitleLines) return;
    subtitleLines = std::move(lines);
    ++subtitleChanges;
    // No page carries this version, so a stream may get new lines with an empty list of changed
    // pages.
    ++version;
    changed.notify_all();
}

std::vector<Cue> ServedChannel::SubtitleCues(const CueTiming& timing) {
    std::lock_guard lock(subtitlesMutex);
    if (!subtitles) return {};
    return subtitles->cues.Cues(timing);
}

ChannelChanges ServedChannel::WaitForChanges(std::uint64_t seen, std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex);
    // The condition is tested before sleeping, so a change made between two calls is not missed.
    // After a timeout the version still equals seen, which the event stream takes as its cue for
    // an idle comment.
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return closed || version > seen; });
    return ChangesSince(seen);
}

void ServedChannel::Close() {
    std::lock_guard lock(mutex);
    closed = true;
    changed.notify_all();
}

ChannelChanges ServedChannel::ChangesSince(std::uint64_t seen) {
    ChannelChanges changes;
    changes.version = version;
    changes.closed = closed;
    changes.subtitleChanges = subtitleChanges;
    changes.subtitleLines = subtitleLines;
    for (const auto& [code, page] : pages) {
        // Stored versions start at 1, so a seen of 0 gives every page.
        if (page.version <= seen) continue;
        ServedPage& summary = changes.changed.emplace_back();
        summary.page = page.page;
        summary.subpage = page.subpage;
        summary.count = page.count;
        summary.lastArrivalMs = page.lastArrivalMs;
    }
    // Filled in even when only the subtitles changed; empty until a first page has arrived.
    if (const auto found = pages.find(lastArrived); found != pages.end()) {
        changes.header = found->second;
    }
    return changes;
}

}  // namespace ttx::tool
