// The stream that the decoder benchmarks, the module's and libzvbi's, decode:
// pages of all eight magazines interleaved as a multiplexed service sends
// them (ETS 300 706), in PES packets of 31 data units (EN 300 472).
#pragma once

#include <cstdint>
#include <vector>

namespace ttx::bench {

struct DecoderStream {
    std::vector<std::vector<std::uint8_t>> records;  // one PES packet each
    std::int64_t units = 0;                          // data units in all records
    std::int64_t bytes = 0;
};

// Made once: 800 pages, each a header, rows 1 to 23, an X/26 row and a
// stuffing unit.
const DecoderStream& TheDecoderStream();

}  // namespace ttx::bench
