// Writing subtitle pages for `subs`, a pass through the module at a time.
#include "tools/teletext/cli/subs_writer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "tools/teletext/cli/page_cues.h"
#include "tools/teletext/cli/page_output.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/cli/subs_pages.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

using PassCues = std::vector<std::unique_ptr<PageCues>>;

// Plays the pass's channel, from the input or from what the first pass
// kept of it. Gives the exit code.
int PlayPass(const PlayOptions& play, const Survey& survey, const ChannelOptions& options,
             PassCues& cues, SharedInput* shared, Session& session) {
    // Each PES goes to every page of the pass, as they are all played from one channel.
    const auto watch = [&](std::span<const std::uint8_t> pes) {
        for (const auto& page : cues) page->Feed(pes);
    };
    // A replay leaves taken and ended as the reading pass set them.
    if (shared != nullptr && shared->taken) {
        return PlaySpooled(play, survey, options, shared->spool, session, watch);
    }
    if (shared != nullptr) {
        // Set before playing starts, because what the later passes need is kept while the input is
        // read.
        session.spool = &shared->spool;
        session.spoolPids = shared->pids;
    }
    const int played = PlayChannel(play, survey, options, session, watch);
    // Noted even when playing failed: the input may be used up all the same, and WritePasses
    // decides from these two whether the later passes have anything to play.
    if (shared != nullptr) {
        shared->taken = session.inputTaken;
        shared->ended = session.inputEnded;
    }
    return played;
}

// With the screen's text: each arrival of a page of the pass is fetched for
// its cues, on the host window's thread, before the module can store the
// page again.
void FetchArrivals(Session& session, PassCues& cues) {
    // Needs at least one page. The first can answer for the others, since WritePass builds them
    // all from the same cue options.
    if (!cues.front()->FromScreen()) return;
    for (const auto& page : cues) session.awaitedPages.push_back(page->Page());
    // The callback holds references to session and cues, so both must live until playing is over;
    // WritePass owns them.
    session.onArrival = [&session, &cues](std::uint32_t code) {
        // 80102 is page 801, subpage 2.
        const auto number = static_cast<std::int32_t>(code / 100);
        const auto page = std::find_if(cues.begin(), cues.end(),
                                       [&](const auto& one) { return one->Page() == number; });
        std::array<std::uint16_t, 1200> cells{};
        // An arrival of a page outside this pass, or one the host cannot give, is passed over.
        if (page != cues.end() &&
            session.host->GetPage(number, static_cast<std::int32_t>(code % 100), cells.data())) {
            (*page)->Arrived(cells, SessionLetters(session));
        }
    };
}

std::uint32_t ArrivalsOfPage(HostEvents& events, std::int32_t page) {
    std::uint32_t arrivals = 0;
    for (const auto& [code, arrival] : events.Arrivals()) {
        // Adds up the subpages: 3 arrivals of 801.1 and 4 of 801.2 make 7.
        if (static_cast<std::int32_t>(code / 100) == page) arrivals += arrival.count;
    }
    return arrivals;
}

// An offset that moved cues before the start left some out and cut others.
void WarnOfClipping(const CueClipping& clipping, std::int64_t offsetMs, const std::string& where) {
    if (clipping.leftOut == 0 && clipping.cut == 0) return;
    // "1 cue ended ... and was", "2 cues ended ... and were".
    const auto count = [](std::size_t n, const char* one, const char* more) {
        return std::to_string(n) + (n == 1 ? one : more);
    };
    std::string what;
    if (clipping.leftOut > 0) {
        what = count(clipping.leftOut, " cue ended before 0 and was left out",
                     " cues ended before 0 and were left out");
    }
    if (clipping.cut > 0) {
        // Both kinds can occur together and then share one warning, joined by a semicolon.
        what += (what.empty() ? "" : "; ") + count(clipping.cut,
                                                   " cue began before 0 and now begins at 0",
                                                   " cues began before 0 and now begin at 0");
    }
    Warn(where + ": with --offset " + SecondsText(static_cast<double>(offsetMs) / 1000, 3) +
         " s, " + what);
}

// One page of a pass that played: its cues written, or why there are none.
struct FinishedPage {
    // Borrowed from WritePass for the length of one FinishPage call.
    PageCues& cues;
    PageOutput& output;
    CueSource source;
};

int FinishPage(FinishedPage page, Session& session, const Survey& survey,
               const CueOptions& cueOptions, const std::string& choiceNote,
               std::vector<std::int32_t>* neverCame) {
    HostEvents& events = session.host->Events();
    const std::string where = Where(page.source.page, page.source.pid);
    const std::uint32_t arrivals = ArrivalsOfPage(events, page.source.page);
    CueClipping clipping;
    const auto cues = page.cues.Of(events, session.channel.language, &clipping);
    // Cues already taken during playing count as well, so a live page whose cues have all gone out
    // is not mistaken for an empty one.
    const bool none = cues.empty() && page.cues.Taken() == 0;
    // With --page all, a page without a single arrival is only noted for the summary at the end.
    // One that came but gave no cue still fails below.
    if (none && neverCame != nullptr && arrivals == 0) {
        neverCame->push_back(page.source.page);
        return exitSuccess;
    }
    if (none) {
        return Fail(exitBadInput, NothingCame(survey, page.source.page, page.source.pid, arrivals,
                                              events.SubtitleCount() > 0, cueOptions.fromScreen));
    }
    // The notes wait until the page is known to have given cues, so a failure is reported in one
    // message.
    if (!choiceNote.empty()) Warn(choiceNote);
    page.cues.NoteLetters(where);
    page.cues.WarnOfJumps(where);
    WarnOfClipping(clipping, cueOptions.offsetMs, where);
    return page.output.Finish(page.source, cues);
}

}  // namespace

ChannelOptions PassOptions(const ChannelOptions& base, const PagePass& pass) {
    // The first page speaks for the whole pass, which must not be empty: PassesOf puts pages
    // together only when PID and given language agree.
    ChannelOptions options = PageOptions(base, pass.front().choice);
    if (!pass.front().language.empty()) options.language = pass.front().language;
    return options;
}

std::vector<PagePass> PassesOf(const std::vector<SubtitlePageChoice>& pages,
                               const std::map<std::int32_t, std::string>& languages,
                               const Survey& survey, const ChannelOptions& base, bool fromScreen) {
    std::vector<PagePass> passes;
    std::vector<std::uint16_t> passPids;  // by pass; 0 where no channel was found
    for (const SubtitlePageChoice& choice : pages) {
        const auto given = languages.find(choice.page);
        PageToWrite page{choice, given != languages.end() ? given->second : std::string()};
        Channel channel;
        std::string error;
        // Asks for the channel with the options WritePass would use if this page had a pass to
        // itself.
        const std::uint16_t pid =
            ChooseChannel(survey, PassOptions(base, {page}), channel, error) ? channel.pid : 0;
        std::size_t pass = 0;
        // Finds the first pass with the same PID and language: 801 and 802 on one PID share a
        // pass, 801:dan and 802 do not. The module's texts, and pages without a channel, skip the
        // search and get their own pass, as the channel options hold a single subtitle page.
        while (fromScreen && pid != 0 && pass < passes.size() &&
               (passPids[pass] != pid || passes[pass].front().language != page.language)) {
            ++pass;
        }
        if (!fromScreen || pid == 0 || pass == passes.size()) {
            passes.push_back({page});
            // Pushed together with the pass, so both lists keep the same index.
            passPids.push_back(pid);
        } else {
            passes[pass].push_back(page);
        }
    }
    return passes;
}

int WritePass(const PlayOptions& play, const Survey& survey, const ChannelOptions& base,
              const PagePass& pass, const CueOptions& cueOptions, const std::string& choiceNote,
              SharedInput* shared, OutputFile* toStdout, std::vector<std::int32_t>* neverCame) {
    Session session;
    const ChannelOptions options = PassOptions(base, pass);
    PassCues cues;
    std::vector<std::unique_ptr<PageOutput>> outputs;
    for (const PageToWrite& page : pass) {
        // cues, outputs and pass run in step: one index means the same page in all three.
        cues.push_back(std::make_unique<PageCues>(page.choice.page, cueOptions));
        outputs.push_back(std::make_unique<PageOutput>(toStdout, cueOptions));
    }
    FetchArrivals(session, cues);
    // The screen's text needs none of the module's.
    session.keepsSubtitleTexts = !cueOptions.fromScreen;
    // Reads the session each time it is called, because the channel is only settled by playing.
    const auto sourceOf = [&](std::size_t page) {
        return CueSource{pass[page].choice.page, session.channel.pid, session.channel.language};
    };
    // On a live input the cues go out as they complete; on standard output
    // only the first page's, the others' after it.
    session.afterBlock = [&](const PlaybackReport&) {
        for (std::size_t page = 0; page < (toStdout != nullptr ? 1 : pass.size()); ++page) {
            // The first update that fails ends the round with false, before the remaining pages
            // are tried.
            if (!outputs[page]->Update(
                    sourceOf(page),
                    cues[page]->TakeComplete(session.host->Events(), session.channel.language))) {
                return false;
            }
        }
        return true;
    };
    const int played = PlayPass(play, survey, options, cues, shared, session);
    if (played != exitSuccess) {
        // No page is finished after a failed playing, so every output is given up, not only the
        // one at fault.
        for (const auto& output : outputs) output->Abandon();
        return played;
    }
    // Before the cues are read below, since arrivals are added to them on the host window's
    // thread.
    session.host->Stop();
    int result = exitSuccess;
    for (std::size_t page = 0; page < pass.size(); ++page) {
        const int code = FinishPage({*cues[page], *outputs[page], sourceOf(page)}, session, survey,
                                    cueOptions, choiceNote, neverCame);
        // A page that fails does not keep the ones after it from being written; the last failing
        // code is returned.
        if (code != exitSuccess) result = code;
    }
    return result;
}

}  // namespace ttx::tool
