// Scenarios that end their own process, run in a child process of the test
// program (the same program started with childOption, the scenario's name
// and the exit code it is to end with), so that the parent sees how the
// process ended: with its own exit code, a watchdog's, or not at all.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ttx::test {

inline constexpr char childOption[] = "--child";

// Parent: runs the scenario in a child process and gives its exit code, or
// nothing when the child had not ended after limit and was ended by force.
std::optional<int> RunInChild(const std::string& scenario, int exitCode,
                              std::chrono::seconds limit);

// Child: runs the scenario, which ends the process with exitCode; an unknown
// scenario, or one that sees something wrong, ends it with
// childFailedExitCode.
[[noreturn]] void RunChildScenario(const std::string& scenario, int exitCode);

}  // namespace ttx::test
