// The system's calls for reading a file, standard input, a FIFO or a pipe:
// POSIX descriptors in posix/, the C runtime's in binary mode in win32/.
// What the tool does with them, and every message it gives, is in
// file_source.cpp. A call that fails leaves errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/teletext/system/read_result.h"

namespace ttx::tool::files {

// Standard input's descriptor, set to read bytes as they are.
int StandardInput();
// -1 when it cannot be opened. A FIFO's open waits for its writer.
int OpenForReading(const std::string& path);
void Close(int fd);

bool IsFolder(const std::string& path);
// The size of a regular file; 0 for anything else.
std::uint64_t RegularFileSize(int fd);

// Waits at most timeoutMs for bytes where the system can wait on the
// descriptor (natively); on Windows a pipe's read blocks until bytes or
// its end come. The status only: the caller words a failure from errno.
ReadResult Read(int fd, std::uint8_t* data, std::size_t size, std::uint32_t timeoutMs);
// The same for a regular file, whose reads never wait: without asking first.
ReadResult ReadFromFile(int fd, std::uint8_t* data, std::size_t size);

}  // namespace ttx::tool::files
