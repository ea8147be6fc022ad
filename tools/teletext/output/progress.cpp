// A progress bar on stderr.
#include "tools/teletext/output/progress.h"

#include <algorithm>
#include <iostream>

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/system/console.h"

namespace ttx::tool {

// Redraws a bar in place as bytes are read, only when the whole percent changes, so that frequent
// Update calls cost little. Being shown requires a total above progressThreshold, which also keeps
// Update from dividing by zero.
Progress::Progress(const std::string& inputName, std::uint64_t totalBytes, bool wanted)
    : name(inputName),
      total(totalBytes),
      shown(wanted && !Quiet() && StderrIsTerminal() && total > progressThreshold) {}

void Progress::Update(std::uint64_t bytesDone) {
    if (!shown) return;
    const auto percent = static_cast<int>(std::min<std::uint64_t>(bytesDone * 100 / total, 100));
    if (percent == shownPercent) return;
    shownPercent = percent;
    // At 50 percent, 50 / 4 gives 12 marks and 13 dots.
    std::cerr << "\rplaying " << name << ' '
              << std::string(static_cast<std::size_t>(percent / 4), '#')
              << std::string(static_cast<std::size_t>(25 - percent / 4), '.') << ' ' << percent
              << '%' << std::flush;
}

void Progress::Clear() {
    if (shown) std::cerr << '\r' << std::string(60, ' ') << '\r' << std::flush;
}

}  // namespace ttx::tool
