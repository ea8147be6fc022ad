// What the page headers of each teletext PID say (ETS 300 706 9.3.1, carried
// as in EN 300 472): which pages come and how often, which of them carry the
// subtitle flag C6, and the national option bits C12 to C14 they use. The
// tool reads them as the host, to find a subtitle page and a language that
// the stream's PSI does not name; the module reads none of these bits.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace ttx::tool {

struct HeaderedPage {
    std::uint32_t headers = 0;        // headers naming this page
    std::uint32_t subtitleFlags = 0;  // of them, with C6 set
    // Most of its headers carry the flag: a damaged bit now and then does not make a page.
    bool IsSubtitle() const { return subtitleFlags * 2 > headers; }
};

struct PidHeaders {
    std::map<std::int32_t, HeaderedPage> pages;  // by page number, 100 to 899
    // Headers of decimal pages by their national option, C12 the most
    // significant bit (ETS 300 706 table 32).
    std::array<std::uint32_t, 8> nationalOptions{};
};

class PageHeaderScan {
  public:
    // One whole PES of teletext PID `pid`.
    void Feed(std::uint16_t pid, std::span<const std::uint8_t> pes);

    // By PID.
    const std::map<std::uint16_t, PidHeaders>& Pids() const { return pids; }
    // The headers of one PID; empty when none came.
    const PidHeaders& Of(std::uint16_t pid) const;

  private:
    std::map<std::uint16_t, PidHeaders> pids;
};

// The national option that most headers of the PID carry, or none when no
// header came.
std::optional<std::uint8_t> MostUsedNationalOption(const PidHeaders& headers);

// The ISO 639-2 code of the language that a national option selects with
// the default Latin G0 set (ETS 300 706 table 32): "eng", "deu", "swe",
// "ita", "fra", "por", "cze"; none for option 7, which has no Latin subset.
std::optional<std::string> LanguageOfNationalOption(std::uint8_t option);

}  // namespace ttx::tool
