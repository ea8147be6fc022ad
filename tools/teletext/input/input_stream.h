// A command's input, read once front to back in blocks: a recording, "-"
// for standard input, a FIFO or pipe, a file still growing (--follow), or a
// live UDP stream. It ends at the end of the input, after --idle seconds
// without growth, on a stop signal, or, for any input but a recording read
// as fast as it goes, after --duration seconds of wall time (a recording's
// --duration is its stream time, which the playback keeps).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/teletext/input/byte_source.h"
#include "tools/teletext/system/bounded_queue.h"

namespace ttx::tool {

struct InputOptions {
    std::string input;
    bool follow = false;
    double idleSeconds = 10;
    double durationSeconds = 0;  // 0: no limit; wall time unless Recording()
    std::string interfaceAddress;
};

class InputStream {
  public:
    // Null with a message when the input cannot be opened.
    static std::unique_ptr<InputStream> Open(const InputOptions& options, std::string& error);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // The next block of transport stream into block; empty at the end.
    // False with a message when the input cannot be read.
    bool Next(std::vector<std::uint8_t>& block, std::string& error);

    // Called on the reading thread, between waits, while the input is
    // silent: for output that catches up while nothing comes.
    void SetIdleHook(std::function<void()> hook) { idleHook = std::move(hook); }

    std::uint64_t BytesRead() const { return bytesRead; }
    // The size of a recording that is a regular file; 0 for anything else.
    std::uint64_t FileSize() const { return fileSize; }
    bool Live() const { return live; }
    // A regular file read to its end as fast as it goes, not followed.
    bool Recording() const { return fileSize > 0 && !live && !options.follow; }
    // Datagrams that came while the tool was too far behind to keep them.
    std::uint64_t DatagramsLost() const { return datagrams.Dropped(); }

  private:
    explicit InputStream(const InputOptions& options);
    bool NextFromFile(std::vector<std::uint8_t>& block, std::string& error);
    bool NextFromSocket(std::vector<std::uint8_t>& block, std::string& error);
    bool PastDeadline() const;
    void ReceiveDatagrams();

    InputOptions options;
    std::unique_ptr<ByteSource> source;
    std::function<void()> idleHook;
    std::uint64_t bytesRead = 0;
    std::uint64_t fileSize = 0;
    bool live = false;
    bool ended = false;
    std::uint64_t startMs = 0;
    std::uint64_t lastGrowthMs = 0;

    // A live input: a thread of its own takes the datagrams from the socket
    // as they come, so that the socket's buffer never fills while the tool
    // waits for the module; the reading thread takes them from here.
    std::thread receiver;
    // Bounded in bytes: beyond, the tool has fallen behind the stream, and
    // newer datagrams are counted and dropped. Closed when the receiver ends.
    BoundedQueue<std::vector<std::uint8_t>> datagrams;
    std::string receiveError;  // written by the receiver before it closes the queue
    std::atomic<bool> stopping{false};
};

}  // namespace ttx::tool
