// How the threads that play a recording as fast as it goes are arranged on
// this system. The data thread and the module's worker hand each other
// batches far more often than a batch's work outweighs a wake-up on another
// CPU, so the two share one CPU, each running while the other waits, and the
// data thread serves the host window itself, so that no third thread is
// woken for every batch. The measurements behind it: docs/performance.md,
// "Threads of a recording".
#pragma once

#include <cstdint>

namespace ttx::tool {

// Whether the data thread serves the tool's host window for a recording.
// On POSIX it does. On Windows a window thread of its own serves it: under
// Wine every look at a message queue is a call to the Wine server, which
// costs more than the wake-ups it saves.
bool DataThreadServesWindow();

// Keeps the calling thread, and the threads that it starts from now on, on
// the CPU it runs on now, of those it may run on; and marks them as batch
// work, so that a thread woken by the other's notification or record waits
// for the other to reach its own wait rather than taking the CPU from it at
// once. On Windows, where threads do not inherit their creator's placement
// and the module's worker is the module's own, the system places them.
// Where the system refuses, things stay as they were.
void KeepOnThisCpu();

// For a thread started since: back on the CPUs, and under the scheduling
// policy, that the process had before.
void LeaveThisCpu();

// For a thread started since: on any CPU the process had before but the one
// KeepOnThisCpu kept, under the policy it had; where there is no other, it
// stays.
void MoveOffKeptCpu();

// For a thread that left: kept on the CPU it runs on now, under the policy
// it has.
void StayOnThisCpu();

// For a thread that left: back on the CPU that KeepOnThisCpu kept, as batch
// work again.
void ReturnToKeptCpu();

// The CPU time the calling thread has run, in nanoseconds; 0 where the
// system does not tell.
std::int64_t ThreadCpuNanoseconds();

}  // namespace ttx::tool
