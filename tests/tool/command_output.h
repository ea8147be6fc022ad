// Running a shell command from a test and keeping what it wrote on stdout.
#pragma once

#include <string>

namespace ttx::test {

struct CommandOutput {
    bool succeeded = false;  // it ran and its exit code was 0
    std::string text;        // its stdout, byte for byte
};

// Runs command through the shell; its stderr goes where the test's goes.
CommandOutput RunCommand(const std::string& command);

// text in single quotes for the shell, any quote inside it escaped.
std::string ShellQuoted(const std::string& text);

}  // namespace ttx::test
