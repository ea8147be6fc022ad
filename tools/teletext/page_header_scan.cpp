// Reading page headers as the module's decoder does, with its own tables.
#include "tools/teletext/page_header_scan.h"

#include <algorithm>

#include "teletext/hamming_tables.h"
#include "tools/ts/pes_header.h"

namespace ttx::tool {
namespace {

constexpr std::size_t dataUnitSize = 46;

std::uint8_t Ham(std::uint8_t byte) { return hammingDecodeTable[bitReverseTable[byte]]; }

}  // namespace

void PageHeaderScan::Feed(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    const auto header = ts::ParsePesHeader(pes);
    if (!header || header->streamId != ts::kPrivateStream1) return;
    PidHeaders& seen = pids[pid];
    // The payload starts with the data_identifier; the data units follow.
    for (std::size_t at = header->payloadOffset + 1; at + dataUnitSize <= pes.size();
         at += dataUnitSize) {
        const std::uint8_t* unit = pes.data() + at;
        if ((unit[0] != 0x02 && unit[0] != 0x03) || unit[1] != 0x2C) continue;
        const std::uint8_t a = Ham(unit[4]);
        if (((a >> 3) | (Ham(unit[5]) << 1)) != 0) continue;  // not a page header
        const std::uint8_t units = Ham(unit[6]);
        const std::uint8_t tens = Ham(unit[7]);
        if (units > 9 || tens > 9) continue;  // time filling, or a hex page
        const int magazine = (a & 7) == 0 ? 8 : a & 7;
        HeaderedPage& page = seen.pages[magazine * 100 + tens * 10 + units];
        ++page.headers;
        // S4 carries C5 in bit 2 and C6 in bit 3; the last byte C11 to C14 in bits 0 to 3.
        if ((Ham(unit[11]) & 0x08) != 0) ++page.subtitleFlags;
        const std::uint8_t c11to14 = Ham(unit[13]);
        const auto option = static_cast<std::uint8_t>((c11to14 >> 1 & 1) << 2 |
                                                      (c11to14 >> 2 & 1) << 1 | (c11to14 >> 3));
        ++seen.nationalOptions[option];
    }
}

const PidHeaders& PageHeaderScan::Of(std::uint16_t pid) const {
    static const PidHeaders none;
    const auto found = pids.find(pid);
    return found == pids.end() ? none : found->second;
}

std::optional<std::uint8_t> MostUsedNationalOption(const PidHeaders& headers) {
    const auto& counts = headers.nationalOptions;
    // On a tie the first maximum wins: with options 0 and 4 at five headers each, the result is 0.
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
