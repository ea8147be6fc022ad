// Reading on Windows through the C runtime's descriptors, in binary mode.
// A pipe's read blocks until bytes or its end come: Windows has no poll for
// pipes.
#include "tools/teletext/system/file_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace ttx::tool::files {

int StandardInput() {
    const int fd = _fileno(stdin);
    _setmode(fd, _O_BINARY);
    return fd;
}

int OpenForReading(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }

void Close(int fd) { _close(fd); }

bool IsFolder(const std::string& path) {
    struct _stat64 status {};
    return _stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR);
}

std::uint64_t RegularFileSize(int fd) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || !(status.st_mode & _S_IFREG)) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

ReadResult Read(int fd, std::uint8_t* data, std::size_t size, std::uint32_t) {
    return ReadFromFile(fd, data, size);
}

ReadResult ReadFromFile(int fd, std::uint8_t* data, std::size_t size) {
    const int got = _read(fd, data, static_cast<unsigned>(size));
    if (got > 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
    if (got == 0) return {ReadStatus::end, 0};
    // A pipe whose writer has gone reads as its end.
    if (errno == EPIPE) return {ReadStatus::end, 0};
    return {ReadStatus::failed, 0};
}

}  // namespace ttx::tool::files
