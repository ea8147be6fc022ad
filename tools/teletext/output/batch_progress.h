// The line "3 of 12 inputs, b.ts" on stderr while a command runs several
// inputs, overwritten in place as each one starts.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace ttx::tool {

class BatchProgress {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // inputs: how many the command runs. wanted: the line may be drawn
    // (BatchProgressWanted); it is, from the first input that starts once
    // the run has lasted shownAfter, so that a quick run leaves no trace.
    BatchProgress(std::size_t inputs, bool wanted, Clock clock = std::chrono::steady_clock::now);

    // Before input number index (from 0), named as given.
    void Start(std::size_t index, const std::string& name);

    // Wipes the line, leaving it for what follows.
    void Clear();

    static constexpr std::chrono::seconds shownAfter{1};

  private:
    const std::size_t total;
    const bool wanted;
    const Clock now;
    const std::chrono::steady_clock::time_point begun;
};

// On a terminal without -q, unless the command's data or reports go to
// standard output on a terminal too (usesStdout), where they would write
// over the line and already show how far the run has come.
bool BatchProgressWanted(bool usesStdout);

}  // namespace ttx::tool
