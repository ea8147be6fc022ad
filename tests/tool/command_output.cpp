// Running a shell command from a test and keeping what it wrote on stdout.
#include "tests/tool/command_output.h"

#include <array>
#include <cstdio>

namespace ttx::test {

CommandOutput RunCommand(const std::string& command) {
    CommandOutput output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 65536> buffer;
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.text.append(buffer.data(), read);
    }
    output.succeeded = pclose(pipe) == 0;
    return output;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace ttx::test
