// Counting the page headers of each PID, read by the module's walk.
#include "tools/teletext/stream/page_header_scan.h"

#include <algorithm>

#include "tools/teletext/stream/page_headers.h"

namespace ttx::tool {

// Tallies by PID which decimal pages the headers name, how often with the subtitle flag, and with
// which national option; the free functions turn such a tally into its commonest option and that
// option's language.
void PageHeaderScan::Feed(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    // The entry is made even when the PES holds no decimal page header, so Pids() can list a PID
    // without pages.
    PidHeaders& seen = pids[pid];
    ForEachPageHeader(pes, [&](const PageHeaderFields& header) {
        if (!header.page) return;  // time filling, or a hex page
        HeaderedPage& page = seen.pages[*header.page];
        ++page.headers;
        if (header.subtitle) ++page.subtitleFlags;
        ++seen.nationalOptions[header.nationalOption];
    });
}
const PidHeaders& PageHeaderScan::Of(std::uint16_t pid) const {
    static const PidHeaders none;
    const auto found = pids.find(pid);
    return found == pids.end() ? none : found->second;
}

std::optional<std::uint8_t> MostUsedNationalOption(const PidHeaders& headers) {
    const auto& counts = headers.nationalOptions;
    // The first of equal counts is returned: a tie goes to the lower option.
    const auto most = std::max_element(counts.begin(), counts.end());
    if (*most == 0) return std::nullopt;
    return static_cast<std::uint8_t>(most - counts.begin());
}

std::optional<std::string> LanguageOfNationalOption(std::uint8_t option) {
    static constexpr const char* languages[] = {"eng", "deu", "swe", "ita", "fra", "por", "cze"};
    if (option >= std::size(languages)) return std::nullopt;
    return languages[option];
}

}  // namespace ttx::tool
