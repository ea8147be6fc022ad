// The tool's messages on stderr.
#include "tools/teletext/output/diagnostics.h"

#include <iostream>

namespace ttx::tool {
namespace {

Verbosity level = Verbosity::normal;

}  // namespace

void SetVerbosity(Verbosity verbosity) { level = verbosity; }

bool Verbose() { return level == Verbosity::verbose; }

bool Quiet() { return level == Verbosity::quiet; }

int Fail(int code, const std::string& message) {
    std::cerr << "teletext: " << message << '\n';
    return code;
}

void Warn(const std::string& message) {
    if (!Quiet()) std::cerr << "teletext: " << message << '\n';
}

void Note(const std::string& message) {
    if (Verbose()) std::cerr << "teletext: " << message << '\n';
}

}  // namespace ttx::tool
