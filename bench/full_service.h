// A full teletext service as a transport stream, for the benchmarks: eight
// magazines of 50 pages each, five pages per magazine rotating four subpages,
// and subtitles on page 888 every two seconds (ETS 300 706, EN 300 472,
// ISO/IEC 13818-1, EN 300 468). The same length always gives the same bytes.
#pragma once

#include <ostream>

namespace ttx::bench {

inline constexpr unsigned short fullServicePid = 0x0200;
inline constexpr int fullServiceSubtitlePage = 888;

// Writes `seconds` of the service to `out`; check `out` for write errors.
// With several services, each is the same service on a PID of its own, from
// fullServicePid up, and the PMT names them all.
void WriteFullService(std::ostream& out, unsigned seconds, unsigned services = 1);

}  // namespace ttx::bench
