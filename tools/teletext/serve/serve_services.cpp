// Listing the teletext services of a survey.
#include "tools/teletext/serve/serve_services.h"

#include <algorithm>

#include "tools/teletext/stream/subtitle_page_finder.h"

namespace ttx::tool {
namespace {

// A PID with no packet counts at all gives false, so only a count of exactly one drops it.
bool SeenOnce(const Survey& survey, std::uint16_t pid) {
    const auto counts = survey.stats.pids.find(pid);
    return counts != survey.stats.pids.end() && counts->second.packets == 1;
}

// A null stream means the PID is known from its page headers alone: program and initialPage then
// keep their defaults.
ServiceInfo Describe(const Survey& survey, std::uint16_t pid, const ts::TeletextStream* stream) {
    ServiceInfo service;
    service.pid = pid;
    if (stream != nullptr) {
        if (!stream->programs.empty()) service.program = stream->programs.front();
        for (const ts::TeletextPage& page : stream->pages) {
            if (page.teletextType == 1 && page.PageNumber() > 0) {
                service.initialPage = page.PageNumber();
                break;
            }
        }
    }
    // The first descriptor entry gives the language, whatever its type, but only as a three-letter
    // code; otherwise the national option most used in the headers decides, and one without a
    // known language leaves it empty.
    if (stream != nullptr && !stream->pages.empty() && stream->pages.front().language.size() == 3) {
        service.language = stream->pages.front().language;
    } else if (const auto option = MostUsedNationalOption(survey.headers.Of(pid))) {
        service.language = LanguageOfNationalOption(*option).value_or("");
    }
    const FoundSubtitlePages subtitles = FindSubtitlePages(survey, pid);
    if (!subtitles.pages.empty()) service.subtitlePage = subtitles.pages.front().page;
    for (const auto& [number, page] : survey.headers.Of(pid).pages) {
        if (!page.IsSubtitle()) ++service.pages;
    }
    return service;
}

}  // namespace

std::vector<ServiceInfo> FindServices(const Survey& survey) {
    std::vector<ServiceInfo> services;
    // Looks at the list as it grows, so the first entry for a PID wins.
    const auto listed = [&](std::uint16_t pid) {
        return std::any_of(services.begin(), services.end(),
                           [pid](const ServiceInfo& s) { return s.pid == pid; });
    };
    for (const ts::TeletextStream& stream : survey.streams) {
        // A PID from the PSI stays even when seen once.
        if (listed(stream.pid) || (!stream.fromPsi && SeenOnce(survey, stream.pid))) continue;
        services.push_back(Describe(survey, stream.pid, &stream));
    }
    // Runs second, so that a PID with a stream entry keeps what its descriptor says.
    for (const auto& [pid, headers] : survey.headers.Pids()) {
        if (listed(pid) || headers.pages.empty() || SeenOnce(survey, pid)) continue;
        services.push_back(Describe(survey, pid, nullptr));
    }
    std::sort(services.begin(), services.end(),
              [](const ServiceInfo& a, const ServiceInfo& b) { return a.pid < b.pid; });
    return services;
}

std::optional<std::uint16_t> DefaultServicePid(const std::vector<ServiceInfo>& services) {
    const ServiceInfo* best = nullptr;
    for (const ServiceInfo& service : services) {
        // With 40 pages each, PID 200 with a program replaces PID 100 without one, but PID 300
        // with a program does not replace 200. The lower PID wins a full tie only because
        // FindServices sorts the list.
        if (best == nullptr || service.pages > best->pages ||
            (service.pages == best->pages && service.program && !best->program)) {
            best = &service;
        }
    }
    if (best == nullptr) return std::nullopt;
    return best->pid;
}

}  // namespace ttx::tool
