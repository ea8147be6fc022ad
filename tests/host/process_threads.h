// The number of threads that the test process has now, to tell whether the
// module left a worker thread behind.
#pragma once

#include <cstddef>

namespace ttx::test {

std::size_t ProcessThreadCount();

}  // namespace ttx::test
