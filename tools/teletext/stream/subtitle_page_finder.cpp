// Subtitle pages from the descriptors, else from the page headers.
#include "tools/teletext/stream/subtitle_page_finder.h"

#include <algorithm>
#include <tuple>

namespace ttx::tool {
namespace {

// Answers which subtitle pages a survey holds and which PID carries a given page, weighing two
// sources: what the descriptors list and what the page headers showed. FindSubtitlePages turns to
// the header flags only when the descriptors give nothing, while PidOfPage prefers a PID where
// both agree. Nothing is kept between calls; each answer is computed afresh from the survey.
bool HeadersSeen(const Survey& survey, std::uint16_t pid, std::int32_t page) {
    return survey.headers.Of(pid).pages.count(page) != 0;
}

std::vector<SubtitlePageChoice> ListedPages(const Survey& survey,
                                            std::optional<std::uint16_t> pid) {
    struct Listed {
        bool seen;
        std::uint16_t pid;
        bool proper;
        std::int32_t page;
    };
    std::vector<Listed> listed;
    for (const auto& stream : survey.streams) {
        if (pid && stream.pid != *pid) continue;
        for (const auto& entry : stream.pages) {
            if (!IsSubtitleType(entry.teletextType) || entry.PageNumber() < 0) continue;
            listed.push_back({HeadersSeen(survey, stream.pid, entry.PageNumber()), stream.pid,
                              entry.teletextType == 2, entry.PageNumber()});
        }
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // False sorts before true, hence the negations: a seen page 888 on PID 200 comes before an
        // unseen page 777 on PID 100.
        return std::tuple(!a.seen, a.pid, !a.proper, a.page) <
               std::tuple(!b.seen, b.pid, !b.proper, b.page);
    });
    std::vector<SubtitlePageChoice> pages;
    for (const Listed& entry : listed) {
        const SubtitlePageChoice choice{entry.pid, entry.page};
        // A page listed on one PID as both type 2 and type 5 stays only at its first, better
        // place.
        if (std::find(pages.begin(), pages.end(), choice) == pages.end()) pages.push_back(choice);
    }
    return pages;
}

// Needs no sort: both maps are ordered, so pages come by PID, then by number. A page flagged in 5
// of 10 headers is left out, one flagged in 6 is taken.
std::vector<SubtitlePageChoice> FlaggedPages(const Survey& survey,
                                             std::optional<std::uint16_t> pid) {
    std::vector<SubtitlePageChoice> pages;
    for (const auto& [headerPid, headers] : survey.headers.Pids()) {
        if (pid && headerPid != *pid) continue;
        for (const auto& [page, seen] : headers.pages) {
            if (seen.IsSubtitle()) pages.push_back({headerPid, page});
        }
    }
    return pages;
}

}  // namespace

FoundSubtitlePages FindSubtitlePages(const Survey& survey, std::optional<std::uint16_t> pid) {
    FoundSubtitlePages found{ListedPages(survey, pid),
                             "listed as subtitles in the teletext descriptor"};
    if (found.pages.empty()) {
        // The explanation is set even when no page is flagged either, so pages has to be tested
        // before how is shown.
        found = {FlaggedPages(survey, pid), "its page headers carry the subtitle flag"};
    }
    return found;
}

std::optional<std::uint16_t> PidOfPage(const Survey& survey, std::int32_t page) {
    for (const auto& choice : ListedPages(survey, std::nullopt)) {
        if (choice.page == page && HeadersSeen(survey, choice.pid, page)) return choice.pid;
    }
    for (const auto& [pid, headers] : survey.headers.Pids()) {
        if (headers.pages.count(page) != 0) return pid;
    }
    // Reached only when no PID has a header of the page, so the descriptor's word alone decides.
    for (const auto& choice : ListedPages(survey, std::nullopt)) {
        if (choice.page == page) return choice.pid;
    }
    return std::nullopt;
}

std::vector<std::uint16_t> OtherPidsOfPage(const Survey& survey, std::int32_t page,
                                           std::uint16_t pid) {
    std::vector<std::uint16_t> pids;
    for (const auto& [headerPid, headers] : survey.headers.Pids()) {
        if (headerPid != pid && headers.pages.count(page) != 0) pids.push_back(headerPid);
    }
    return pids;
}

}  // namespace ttx::tool
