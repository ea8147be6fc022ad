// Where one page's cues go.
#include "tools/teletext/cli/page_output.h"

#include "tools/teletext/output/diagnostics.h"

namespace ttx::tool {

// Writes one page's cues to the caller's standard output or to a file of its own, through a
// CueStream that Start makes on first need. Update may come many times while the input plays;
// Finish writes the last cues, or Abandon closes the file after a failure.
bool PageOutput::Update(const CueSource& source, const std::vector<Cue>& complete) {
    if (!stream && complete.empty()) return true;
    return Start(source) && stream->Write(complete);
}

int PageOutput::Finish(const CueSource& source, const std::vector<Cue>& last) {
    if (!Start(source)) return exitBadInput;
    stream->Finish(last);
    // Standard output belongs to the caller and is not closed here; for a file, the result of
    // closing it becomes the exit code.
    return toStdout != nullptr ? exitSuccess : file.Close();
}

void PageOutput::Abandon() {
    if (stream && toStdout == nullptr) file.Close();
}

bool PageOutput::Start(const CueSource& source) {
    if (stream) return true;
    OutputFile* output = toStdout;
    if (output == nullptr) {
        std::string error;
        if (!file.Open(CueFileName(*options.output, source), error)) {
            Fail(exitBadInput, error);
            return false;
        }
        output = &file;
    }
    stream.emplace(*output, options.format, source, CueWriteOptions{options.plain});
    return true;
}

}  // namespace ttx::tool
