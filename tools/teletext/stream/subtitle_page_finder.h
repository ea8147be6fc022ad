// Finding a recording's subtitle pages without being told: the pages that
// the teletext descriptors list as subtitles (EN 300 468 6.2.43, types 2 and
// 5), else the pages whose headers carry the subtitle flag C6 (ETS 300 706
// 9.3.1.3), on every teletext PID. Each page comes with the PID it is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

struct SubtitlePageChoice {
    std::uint16_t pid = 0;
    std::int32_t page = 0;
    bool operator==(const SubtitlePageChoice&) const = default;
};

struct FoundSubtitlePages {
    // The best first: pages whose headers were seen on their PID before
    // those only listed, then by PID, subtitles proper (type 2) before those
    // for the hard of hearing, and by page. Empty when there are none.
    std::vector<SubtitlePageChoice> pages;
    std::string how;  // "listed in the teletext descriptor", or from the headers' flag
};

// Only on `pid` when one is given.
FoundSubtitlePages FindSubtitlePages(const Survey& survey, std::optional<std::uint16_t> pid);

// The PID to play a named page from: one whose headers name it (a PID whose
// descriptor also lists it as subtitles first), else one whose descriptor
// lists it; none when neither does.
std::optional<std::uint16_t> PidOfPage(const Survey& survey, std::int32_t page);

// The PIDs other than `pid` on which headers of `page` came, in order.
std::vector<std::uint16_t> OtherPidsOfPage(const Survey& survey, std::int32_t page,
                                           std::uint16_t pid);

}  // namespace ttx::tool
