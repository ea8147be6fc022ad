// The tool's messages on stderr.
#include "tools/teletext/output/diagnostics.h"

#include <iostream>
#include <string>

namespace ttx::tool {
namespace {

Verbosity level = Verbosity::normal;
std::string prefix = "teletext: ";
std::size_t statusWidth = 0;  // of the status line shown, 0 while none is

void Say(const std::string& message) {
    ClearStatus();
    std::cerr << prefix << message << '\n';
}

}  // namespace

void SetVerbosity(Verbosity verbosity) { level = verbosity; }

bool Verbose() { return level == Verbosity::verbose; }

bool Quiet() { return level == Verbosity::quiet; }

int Fail(int code, const std::string& message) {
    Say(message);
    return code;
}

void Warn(const std::string& message) {
    if (!Quiet()) Say(message);
}

void Note(const std::string& message) {
    if (Verbose()) Say(message);
}

void SetSubject(const std::string& subject) {
    prefix = subject.empty() ? "teletext: " : "teletext: " + subject + ": ";
}

void ShowStatus(const std::string& line) {
    // Spaces wipe what a longer line before left: a carriage return alone
    // moves back without erasing, and escape codes are not every console's.
    const std::size_t wipe = statusWidth > line.size() ? statusWidth - line.size() : 0;
    std::cerr << '\r' << line << std::string(wipe, ' ') << std::flush;
    statusWidth = line.size();
}

void ClearStatus() {
    if (statusWidth == 0) return;
    std::cerr << '\r' << std::string(statusWidth, ' ') << '\r' << std::flush;
    statusWidth = 0;
}

}  // namespace ttx::tool
