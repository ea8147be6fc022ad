// tmpfile(3) makes the file in the system's temporary folder, with a name
// no other process can take, and unlinks it at once.
#include "tools/teletext/system/temporary_file.h"

#include <cerrno>
#include <cstring>

namespace ttx::tool {

TemporaryFile OpenTemporaryFile(std::string& error) {
    TemporaryFile file(std::tmpfile());
    if (!file) error = std::string("cannot make a temporary file: ") + std::strerror(errno);
    return file;
}

}  // namespace ttx::tool
