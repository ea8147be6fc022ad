// The threads of the test process that may be the module's, to tell whether
// the module left a worker thread behind: natively every thread of the
// process, since the module's code is linked into the program; on Windows
// the threads that started in the module's DLL.
#pragma once

#include <cstddef>

namespace ttx::test {

std::size_t ModuleThreadCandidates();

}  // namespace ttx::test
