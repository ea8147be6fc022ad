// What one read of an input gives: bytes, its end, nothing in time, or a
// failure.
#pragma once

#include <cstddef>

namespace ttx::tool {

enum class ReadStatus {
    data,     // bytes were read
    end,      // the input has ended (for now, where a file may still grow)
    timeout,  // nothing came in time, or a signal came
    failed,   // error holds why
};

struct ReadResult {
    ReadStatus status = ReadStatus::end;
    std::size_t bytes = 0;
};

}  // namespace ttx::tool
