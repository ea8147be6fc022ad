// The end of a recording as a broadcaster's next headers would make it: the
// module completes a page only when the next header of its magazine comes
// (ETS 300 706 9.3.1), so the page each magazine is still receiving when the
// input ends would be lost. A header of the time-filling page xFF completes
// it without opening a page of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace ttx::tool {

// One PES without a PTS holding a time-filling header for each of
// `magazines` (1 to 8); empty when there are none.
std::vector<std::uint8_t> ClosingHeadersPes(const std::vector<int>& magazines);

}  // namespace ttx::tool
