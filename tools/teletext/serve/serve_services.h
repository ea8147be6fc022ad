// The teletext services a stream carries, as the server lists them: each
// PID that the PMT announces (EN 300 468 6.2.43) or whose PES and page
// headers (ETS 300 706 9.3.1) the survey found, with what its descriptor
// and headers say of it, and the one to play first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

struct ServiceInfo {
    std::uint16_t pid = 0;
    std::optional<std::uint16_t> program;  // the first program whose PMT lists it
    std::string language;                  // empty when neither descriptor nor headers say
    std::int32_t initialPage = 0;          // the descriptor's initial page (type 1); 0: none
    std::int32_t subtitlePage = 0;         // the best subtitle page on it; 0: none
    std::size_t pages = 0;                 // pages other than subtitles whose headers came
};

// By PID. A PID seen in a single packet is left out: a damaged PID field
// makes one of any packet.
std::vector<ServiceInfo> FindServices(const Survey& survey);

// The service to show first when no --pid or --page names one: the one with
// the most pages other than subtitles, as the viewer opens on page 100 (a
// PID that carries only subtitles has nothing to show there); on a tie, one
// that a PMT lists, then the lower PID. None when there is none.
std::optional<std::uint16_t> DefaultServicePid(const std::vector<ServiceInfo>& services);

}  // namespace ttx::tool
