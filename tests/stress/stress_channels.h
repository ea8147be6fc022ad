// The channels of the stress test, each a recording that the host's
// demultiplexer plays over and over: two carousels built with the encoder
// whose pages name their channel in row 1 and live in magazines of their
// own, the encoder's demo service, and the shared French recording when it
// is there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ttx::test {

using PesList = std::vector<std::vector<std::uint8_t>>;

struct StressChannel {
    std::string name;
    std::uint32_t pid;
    std::string language;
    std::uint8_t teletextType;  // 2 when the channel has a subtitle page
    std::uint8_t subtitleMagazine;
    std::uint8_t subtitlePageBcd;
    // Every page and subpage of this channel carries this text in row 1,
    // and no page of another channel does; empty for recordings that
    // carry no such mark.
    std::string tag;
    PesList pes;
    // page × 100 + subpage of every page that the recording completes when
    // it is played in a loop, as the decoder finds them.
    std::vector<std::uint32_t> pageCodes;
};

// The channels; `missing` tells which recordings could not be had.
std::vector<StressChannel> StressChannels(std::string& missing);

}  // namespace ttx::test
