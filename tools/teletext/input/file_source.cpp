// Files, standard input, FIFOs and pipes, read front to back. The system's
// calls are in file_calls.h.
#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/teletext/input/byte_source.h"
#include "tools/teletext/system/file_calls.h"
#include "tools/teletext/system/stop_signal.h"

namespace ttx::tool {
namespace {

class FileSource : public ByteSource {
  public:
    FileSource(int descriptor, bool owned, std::uint64_t size)
        : fd(descriptor), ownsFd(owned), fileSize(size) {}
    ~FileSource() override {
        if (ownsFd) files::Close(fd);
    }

    ReadResult Read(std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs,
                    std::string& error) override {
        const ReadResult result = fileSize > 0 ? files::ReadFromFile(fd, data, size)
                                               : files::Read(fd, data, size, timeoutMs);
        if (result.status == ReadStatus::failed) error = std::strerror(errno);
        return result;
    }

    std::uint64_t FileSize() const override { return fileSize; }

  private:
    int fd;
    bool ownsFd;
    std::uint64_t fileSize;
};

// A FIFO whose open a stop signal ended before any writer came: an input
// that ended before its first byte, as one stopped while it waits for bytes.
class StoppedSource : public ByteSource {
  public:
    ReadResult Read(std::uint8_t*, std::size_t, std::uint32_t, std::string&) override {
        return {ReadStatus::end, 0};
    }
    std::uint64_t FileSize() const override { return 0; }
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::string& error) {
    const bool standardInput = path == "-";
    // Asked before the open: Windows opens no folder, and a FIFO's open
    // waits for its writer (a stop signal ends that wait).
    if (!standardInput && files::IsFolder(path)) {
        error = "cannot read " + path + ": it is a folder";
        return nullptr;
    }
    const int fd = standardInput ? files::StandardInput() : files::OpenForReading(path);
    if (fd < 0 && errno == EINTR && StopRequested()) return std::make_unique<StoppedSource>();
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, !standardInput, files::RegularFileSize(fd));
}

}  // namespace ttx::tool
