// A progress bar on stderr for a long job over a recording of known size.
#pragma once

#include <cstdint>
#include <string>

namespace ttx::tool {

class Progress {
  public:
    // Shown for a recording above progressThreshold bytes when the command
    // waits for its end (wanted), on a terminal, without -q. name: the
    // input's, outliving the bar.
    Progress(const std::string& name, std::uint64_t totalBytes, bool wanted);

    // bytesDone: of totalBytes, from whichever thread reads the input.
    void Update(std::uint64_t bytesDone);

    // Wipes the bar, leaving the line for what follows.
    void Clear();

    static constexpr std::uint64_t progressThreshold = 32u << 20;

  private:
    const std::string& name;
    const std::uint64_t total;
    const bool shown;
    int shownPercent = -1;
};

}  // namespace ttx::tool
