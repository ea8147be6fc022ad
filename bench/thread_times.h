// The CPU time of the threads of this process, for a benchmark that asks
// what one thread that another part started costs: its identifiers before
// and after, and the user and kernel time of one of them.
#pragma once

#include <cstdint>
#include <set>

namespace ttx::bench {

// The identifiers of this process's threads now.
std::set<std::uint32_t> ThreadsOfThisProcess();

// User plus kernel time of a thread of this process, in seconds; negative
// when the thread cannot be read.
double ThreadCpuSeconds(std::uint32_t threadId);

// User plus kernel time of the whole process so far, in seconds.
double ProcessCpuSeconds();

}  // namespace ttx::bench
