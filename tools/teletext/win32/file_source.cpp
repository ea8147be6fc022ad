// Files, standard input and pipes on Windows through the C runtime's
// descriptors, in binary mode. A pipe's read blocks until bytes or its end
// come: Windows has no poll for pipes.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/teletext/byte_source.h"

namespace ttx::tool {
namespace {

class FileSource : public ByteSource {
  public:
    FileSource(int descriptor, bool owned, std::uint64_t size)
        : fd(descriptor), ownsFd(owned), fileSize(size) {}
    ~FileSource() override {
        if (ownsFd) _close(fd);
    }

    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t,
                    std::string& error) override {
        const int got = _read(fd, data, static_cast<unsigned>(size));
        if (got > 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
        if (got == 0) return {ReadStatus::end, 0};
        // A pipe whose writer has gone reads as its end.
        if (errno == EPIPE) return {ReadStatus::end, 0};
        error = std::strerror(errno);
        return {ReadStatus::failed, 0};
    }

    std::uint64_t FileSize() const override { return fileSize; }

  private:
    int fd;
    bool ownsFd;
    std::uint64_t fileSize;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::string& error) {
    const bool standardInput = path == "-";
    struct _stat64 status {};
    if (!standardInput && _stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR)) {
        error = "cannot read " + path + ": it is a folder";
        return nullptr;
    }
    const int fd = standardInput ? _fileno(stdin) : _open(path.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (standardInput) _setmode(fd, _O_BINARY);
    _fstat64(fd, &status);
    const std::uint64_t size =
        (status.st_mode & _S_IFREG) ? static_cast<std::uint64_t>(status.st_size) : 0;
    return std::make_unique<FileSource>(fd, !standardInput, size);
}

}  // namespace ttx::tool
