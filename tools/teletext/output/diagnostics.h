// What the tool says on stderr besides its data: the one message of a
// failure, warnings (silenced by -q) and the details that -v asks for, each
// as "teletext: ...", and the exit codes.
#pragma once

#include <string>

namespace ttx::tool {

inline constexpr int exitSuccess = 0;
inline constexpr int exitBadInput = 1;
inline constexpr int exitUsage = 2;

enum class Verbosity { quiet, normal, verbose };

// Set once from -q or -v before a command runs.
void SetVerbosity(Verbosity verbosity);
bool Verbose();
bool Quiet();

// Prints "teletext: message" and gives the exit code.
int Fail(int code, const std::string& message);

// Unless -q.
void Warn(const std::string& message);

// Only with -v.
void Note(const std::string& message);

// What the messages are about while a command runs one of several inputs:
// "teletext: a.ts: message". Empty (the default) for none.
void SetSubject(const std::string& subject);

// A line on stderr that the next one overwrites in place (a run's progress),
// for a terminal. A message wipes it first, so that it starts a clean line.
void ShowStatus(const std::string& line);
// Wipes the line ShowStatus drew, if any.
void ClearStatus();

}  // namespace ttx::tool
