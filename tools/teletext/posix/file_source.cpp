// Files, standard input, FIFOs and pipes on POSIX systems: read(2) after
// poll(2), so that a pipe that stays silent never holds the tool past a
// deadline or a stop signal.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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
        if (ownsFd) close(fd);
    }

    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                    std::string& error) override {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(timeoutMs));
        if (ready == 0 || (ready < 0 && errno == EINTR)) return {ReadStatus::timeout, 0};
        const ssize_t got = read(fd, data, size);
        if (got > 0) return {ReadStatus::data, static_cast<std::size_t>(got)};
        if (got == 0) return {ReadStatus::end, 0};
        if (errno == EINTR || errno == EAGAIN) return {ReadStatus::timeout, 0};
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
    // A FIFO's open waits for its writer, as the reads wait for its bytes;
    // a stop signal ends either wait.
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    fstat(fd, &status);
    if (S_ISDIR(status.st_mode)) {
        close(fd);
        error = "cannot read " + path + ": it is a folder";
        return nullptr;
    }
    const std::uint64_t size =
        S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    return std::make_unique<FileSource>(fd, !standardInput, size);
}

}  // namespace ttx::tool
