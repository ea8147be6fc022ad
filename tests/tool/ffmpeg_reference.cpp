// The commands of the checks against FFmpeg.
#include "tests/tool/ffmpeg_reference.h"

#include <filesystem>

#include "tests/tool/command_output.h"

namespace ttx::test {

// Builds the shell commands for both sides of a comparison, and tells beforehand whether it can
// run: the recording is looked for first, so a missing one is reported without starting a shell.
std::string WhyNotComparable(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        return "sample recording not found: " + path + " (the shared samples folder is absent)";
    }
    if (!RunCommand("command -v ffmpeg >/dev/null").succeeded) {
        return "ffmpeg not found (scripts/setup installs it)";
    }
    return {};
}

std::string FfmpegSrtCommand(int page, const std::string& stream, const std::string& path) {
    return "ffmpeg -nostdin -loglevel error -fix_teletext_pts 0 -txt_format text -txt_page " +
           std::to_string(page) + " -i " + ShellQuoted(path) + " -map " + stream +
           " -f srt - 2>/dev/null";
}

// options goes in unquoted, so the shell splits it into separate arguments; a value with spaces
// must arrive already quoted.
std::string ToolSubsCommand(int page, const std::string& options, const std::string& path) {
    return ShellQuoted(TELETEXT_TOOL) + " subs " + ShellQuoted(path) + " --page " +
           std::to_string(page) + " " + options;
}

}  // namespace ttx::test
