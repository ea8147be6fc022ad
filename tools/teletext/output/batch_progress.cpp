// The progress of a run over several inputs.
#include "tools/teletext/output/batch_progress.h"

#include <utility>

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/system/console.h"

namespace ttx::tool {

// Shows which input of a run is being worked on, through the shared status line, once the run has
// lasted shownAfter. begun is read from the member now, which therefore has to stay declared
// before it.
BatchProgress::BatchProgress(std::size_t inputs, bool shown, Clock clock)
    : total(inputs), wanted(shown), now(std::move(clock)), begun(now()) {}

void BatchProgress::Start(std::size_t index, const std::string& name) {
    if (!wanted || now() - begun < shownAfter) return;
    // index counts from 0, so index 2 of 12 reads "3 of 12 inputs".
    ShowStatus(std::to_string(index + 1) + " of " + std::to_string(total) + " inputs, " + name);
}

void BatchProgress::Clear() {
    if (wanted) ClearStatus();
}

bool BatchProgressWanted(bool usesStdout) {
    return !Quiet() && StderrIsTerminal() && !(usesStdout && StdoutIsTerminal());
}

}  // namespace ttx::tool
