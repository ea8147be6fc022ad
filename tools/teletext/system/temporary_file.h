// A scratch file for what the tool keeps of a long input: the system deletes
// it when it is closed, or when the tool ends however it ends. The system's
// calls are behind it, in posix/ and win32/.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace ttx::tool {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// Open for writing and reading, in binary. Null with a message when none
// can be made.
TemporaryFile OpenTemporaryFile(std::string& error);

}  // namespace ttx::tool
