// Checked output through the C library's streams, which report errno.
#include "tools/teletext/output/output_file.h"

#include <cerrno>
#include <cstring>

#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/system/console.h"

namespace ttx::tool {
namespace {

// Collects a command's output in a 64 KiB buffer and writes it through a C stream, keeping the
// errno of the first failure for Close to turn into an exit code. Once a write has failed, Write
// sends nothing more. Open has to succeed before Flush or Close.
bool stdoutHeld = false;  // by HoldStdout, for the next input's output

}  // namespace

OutputFile::OutputFile() : stream(&buffer) {}

OutputFile::~OutputFile() {
    // Finds a file only when Close was not called; text still in the buffer is then dropped.
    if (buffer.file != nullptr && buffer.file != stdout) std::fclose(buffer.file);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    name = path == "-" ? std::string("standard output") : path;
    buffer.file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (buffer.file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void OutputFile::HoldStdout() { stdoutHeld = true; }

int OutputFile::ReleaseStdout() {
    stdoutHeld = false;
    OutputFile output;
    std::string error;
    output.Open("-", error);
    return output.Close();
}

bool OutputFile::Flush() {
    stream.flush();
    if (buffer.error == 0 && std::fflush(buffer.file) != 0) buffer.Failed(errno);
    return buffer.error == 0;
}

int OutputFile::Close() {
    // Comes before buffer.file is cleared, since Write refuses a null file.
    stream.flush();
    std::FILE* file = buffer.file;
    buffer.file = nullptr;
    if (std::fflush(file) != 0) buffer.Failed(errno);
    // Closing stdout too makes the system report a write it had deferred.
    if (!(file == stdout && stdoutHeld) && std::fclose(file) != 0) buffer.Failed(errno);
    if (buffer.error == 0) return exitSuccess;
    if (buffer.readerGone) return exitBadInput;
    return Fail(exitBadInput, "cannot write " + name + ": " + std::strerror(buffer.error));
}

bool OutputFile::Buffer::Drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    // The size is taken first because setp moves pptr back to the start.
    setp(bytes, bytes + sizeof bytes);
    return Write(bytes, size);
}

bool OutputFile::Buffer::Write(const char* data, std::size_t size) {
    if (error != 0 || file == nullptr) return false;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        // A cause of 0 would read as no failure, so EIO stands in when errno was not set.
        Failed(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void OutputFile::Buffer::Failed(int cause) {
    if (error != 0) return;
    error = cause;
    readerGone = ReaderHasGone(cause);
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // An eof argument asks only for the drain, and returning eof would mean failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize OutputFile::Buffer::xsputn(const char* data, std::streamsize size) {
    // What does not fit goes straight to the file after a drain that keeps the order: with 65000
    // bytes held, 536 are free, so a piece of 1000 first sends the 65000.
    if (size <= epptr() - pptr()) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    if (!Drain() || !Write(data, static_cast<std::size_t>(size))) return 0;
    return size;
}

}  // namespace ttx::tool
