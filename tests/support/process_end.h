// Ending the test process at once, with an exit code that tells what went
// wrong, when a test can no longer end by itself.
#pragma once

namespace ttx::test {

// Exit codes besides GoogleTest's 0 (passed) and 1 (a test failed).
inline constexpr int hangExitCode = 70;         // a watchdog ran out
inline constexpr int crashExitCode = 71;        // an unhandled exception (Windows)
inline constexpr int childFailedExitCode = 72;  // a child scenario went wrong

// Ends the process with exitCode without running any exit code of the
// process or its modules: a hung thread may hold any lock.
[[noreturn]] void EndProcessNow(int exitCode);

}  // namespace ttx::test
