// Reading the input once, whatever it is.
#include "tools/teletext/input/input_stream.h"

#include <chrono>

#include "tools/teletext/input/udp_address.h"
#include "tools/teletext/system/stop_signal.h"
#include "tools/ts/datagram_payload.h"

namespace ttx::tool {
namespace {

// Blocks small enough to stay in the cache, large enough to be few.
constexpr std::size_t blockSize = 64 << 10;
// How long one wait for bytes lasts before the deadlines and a stop
// request are looked at again.
constexpr std::uint32_t waitStepMs = 100;
// The largest datagram IPv4 carries.
constexpr std::size_t datagramLimit = 65535;
// Datagrams waiting for the reading thread: beyond this much the tool has
// fallen behind the stream, and newer ones are counted and dropped.
constexpr std::size_t queueLimitBytes = 64u << 20;

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint64_t Milliseconds(double seconds) { return static_cast<std::uint64_t>(seconds * 1000); }

}  // namespace

InputStream::InputStream(const InputOptions& given) : options(given), datagrams(queueLimitBytes) {
    startMs = NowMs();
    lastGrowthMs = startMs;
}

InputStream::~InputStream() {
    stopping = true;
    if (receiver.joinable()) receiver.join();
}

std::unique_ptr<InputStream> InputStream::Open(const InputOptions& options, std::string& error) {
    std::unique_ptr<InputStream> stream(new InputStream(options));
    CatchStopSignals();
    if (IsUdpUrl(options.input)) {
        const auto address = ParseUdpUrl(options.input, error);
        if (!address) return nullptr;
        stream->source = OpenUdpSource(*address, options.interfaceAddress, error);
        if (!stream->source) return nullptr;
        stream->live = true;
        stream->receiver = std::thread([raw = stream.get()] { raw->ReceiveDatagrams(); });
        return stream;
    }
    stream->source = OpenFileSource(options.input, error);
    if (!stream->source) return nullptr;
    stream->fileSize = stream->source->FileSize();
    return stream;
}

bool InputStream::Next(std::vector<std::uint8_t>& block, std::string& error) {
    if (ended) {
        block.clear();
        return true;
    }
    const bool ok = live ? NextFromSocket(block, error) : NextFromFile(block, error);
    if (block.empty()) ended = true;
    bytesRead += block.size();
    return ok;
}

bool InputStream::PastDeadline() const {
    return StopRequested() || (options.durationSeconds > 0 && !Recording() &&
                               NowMs() - startMs >= Milliseconds(options.durationSeconds));
}

bool InputStream::NextFromFile(std::vector<std::uint8_t>& block, std::string& error) {
    // The block keeps its size from one read to the next, so that only the
    // part a short read left off is zeroed, not 64 KB a block.
    block.resize(blockSize);
    while (!PastDeadline()) {
        std::string why;
        const ReadResult result = source->Read(block.data(), block.size(), waitStepMs, why);
        switch (result.status) {
            case ReadStatus::data:
                block.resize(result.bytes);
                lastGrowthMs = NowMs();
                return true;
            case ReadStatus::failed:
                block.clear();
                error = "cannot read " + options.input + ": " + why;
                return false;
            case ReadStatus::end:
                // A file that is still being written reads its end for now.
                if (!options.follow ||
                    NowMs() - lastGrowthMs >= Milliseconds(options.idleSeconds)) {
                    block.clear();
                    return true;
                }
                if (idleHook) idleHook();
                std::this_thread::sleep_for(std::chrono::milliseconds(waitStepMs));
                break;
            case ReadStatus::timeout:
                if (idleHook) idleHook();
                break;
        }
    }
    block.clear();
    return true;
}

bool InputStream::NextFromSocket(std::vector<std::uint8_t>& block, std::string& error) {
    block.clear();
    std::vector<std::vector<std::uint8_t>> taken;
    bool more = true;
    while (taken.empty() && more && !PastDeadline()) {
        more = datagrams.PopAllFor(taken, std::chrono::milliseconds(waitStepMs));
        // The receiver goes on meanwhile.
        if (taken.empty() && more && idleHook) idleHook();
    }
    if (PastDeadline() || taken.empty()) {
        if (!more && !receiveError.empty()) {
            error = options.input + ": " + receiveError;
            return false;
        }
        return true;
    }
    // Everything that waits, in one block.
    for (const auto& datagram : taken) block.insert(block.end(), datagram.begin(), datagram.end());
    return true;
}

// The receiving thread: never waits for anything but the socket.
void InputStream::ReceiveDatagrams() {
    std::vector<std::uint8_t> datagram(datagramLimit);
    while (!stopping && !StopRequested()) {
        std::string why;
        const ReadResult result = source->Read(datagram.data(), datagram.size(), waitStepMs, why);
        if (result.status == ReadStatus::timeout) continue;
        if (result.status == ReadStatus::failed) {
            receiveError = why;
            break;
        }
        const auto payload =
            ts::DatagramPayload(std::span<const std::uint8_t>(datagram.data(), result.bytes));
        datagrams.TryPush(std::vector<std::uint8_t>(payload.begin(), payload.end()),
                          payload.size());
    }
    datagrams.Close();
}

}  // namespace ttx::tool
