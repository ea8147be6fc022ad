// libzvbi's DVB teletext decoding, the peer that the benchmarks measure the
// module against: its PES demultiplexer (EN 300 472) turns PES packets into
// sliced lines and its decoder assembles and caches the pages (ETS 300 706).
#pragma once

#include <libzvbi.h>

#include <cstdint>
#include <span>

namespace ttx::bench {

class ZvbiDecoder {
  public:
    // decodePages false: the PES are demultiplexed into sliced lines only.
    explicit ZvbiDecoder(bool decodePages = true);
    ~ZvbiDecoder();
    ZvbiDecoder(const ZvbiDecoder&) = delete;
    ZvbiDecoder& operator=(const ZvbiDecoder&) = delete;

    // One PES packet, 00 00 01 to its end.
    void Feed(std::span<const std::uint8_t> pes);

    // Pages libzvbi announced as received (VBI_EVENT_TTX_PAGE).
    std::int64_t Pages() const { return pages; }
    std::int64_t Lines() const { return lines; }

  private:
    static vbi_bool OnSliced(vbi_dvb_demux* demux, void* user, const vbi_sliced* sliced,
                             unsigned int count, std::int64_t pts);
    static void OnPage(vbi_event* event, void* user);

    bool decode;
    vbi_decoder* decoder = nullptr;
    vbi_dvb_demux* demux = nullptr;
    double time = 0;  // seconds, given to vbi_decode
    std::int64_t pages = 0;
    std::int64_t lines = 0;
};

}  // namespace ttx::bench
