// Reading on POSIX systems: read(2) after poll(2), so that a pipe that stays
// silent never holds the tool past a deadline or a stop signal.
#include "tools/teletext/system/file_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ttx::tool::files {

int StandardInput() { return STDIN_FILENO; }

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY); }

void Close(int fd) { close(fd); }

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t RegularFileSize(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

ReadResult Read(int fd, std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(timeoutMs));
    if (ready == 0 || (ready < 0 && errno == EINTR)) return {ReadStatus::timeout, 0};
    return ReadFromFile(fd, data, size);
}

ReadResult ReadFromFile(int fd, std::uint8_t* data, std::size_t size) {
    const ssize_t got = read(fd, data, size);
    if (got > 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
    if (got == 0) return {ReadStatus::end, 0};
    if (errno == EINTR || errno == EAGAIN) return {ReadStatus::timeout, 0};
    return {ReadStatus::failed, 0};
}

}  // namespace ttx::tool::files
