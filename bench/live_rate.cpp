// The module's cost to a host that plays a live channel: the first minutes
// of a recording fed to the module at the pace they were broadcast, by the
// presentation time stamps of the teletext PES (ISO/IEC 13818-1), one PES
// per data callback, and the CPU time that the module's worker thread used
// meanwhile, as a share of one core.
//
// usage: live_rate RECORDING SECONDS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "bench/thread_times.h"
#include "host/module_records.h"
#include "tools/teletext/hosting/module_host.h"
#include "tools/ts/pes_header.h"
#include "tools/ts/ts_reader.h"

namespace {

using namespace ttx;

struct TimedPes {
    double at;  // seconds after the first PES
    std::vector<std::uint8_t> bytes;
};

// The PES of the recording's first teletext PID up to `seconds` after its
// first time stamp, read before the clock starts.
bool ReadFirstSeconds(const char* path, double seconds, std::uint16_t& pid,
                      std::vector<TimedPes>& stream) {
    std::optional<std::uint16_t> chosen;
    std::optional<std::uint64_t> firstPts;
    bool full = false;
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        if (full || (chosen && from != *chosen)) return;
        const auto header = ts::ParsePesHeader(pes);
        if (!header || !header->pts) return;
        chosen = from;
        if (!firstPts) firstPts = header->pts;
        const double at = static_cast<double>(*header->pts - *firstPts) / 90000.0;
        if (at > seconds) {
            full = true;
            return;
        }
        stream.push_back({at, std::vector<std::uint8_t>(pes.begin(), pes.end())});
    });
    std::ifstream file(path, std::ios::binary);
    std::vector<char> block(64 << 10);
    while (!full && file.read(block.data(), static_cast<std::streamsize>(block.size())).gcount()) {
        reader.Feed(reinterpret_cast<const std::uint8_t*>(block.data()),
                    static_cast<std::size_t>(file.gcount()));
    }
    if (!chosen) return false;
    pid = *chosen;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: live_rate RECORDING SECONDS\n");
        return 2;
    }
    std::uint16_t pid = 0;
    std::vector<TimedPes> stream;
    if (!ReadFirstSeconds(argv[1], std::atof(argv[2]), pid, stream)) {
        std::fprintf(stderr, "live_rate: no teletext PES with time stamps in %s\n", argv[1]);
        return 1;
    }
    std::string error;
    const auto host = tool::ModuleHost::Create(tool::WindowPlace::ownThread, error);
    if (!host) {
        std::fprintf(stderr, "live_rate: %s\n", error.c_str());
        return 1;
    }
    host->Enable(0);
    tool::ChannelRecord channel{};
    const std::uint32_t teletextPid = pid;
    std::memcpy(channel.data() + channel_info::teletextPid, &teletextPid, sizeof teletextPid);
    // The worker is the one thread that setting the channel starts.
    const std::set<std::uint32_t> before = bench::ThreadsOfThisProcess();
    host->SetChannel(channel);
    std::uint32_t worker = 0;
    for (const std::uint32_t thread : bench::ThreadsOfThisProcess()) {
        if (!before.contains(thread)) worker = thread;
    }

    const double processBefore = bench::ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const TimedPes& pes : stream) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(pes.at));
        host->Deliver(pes.bytes);
    }
    // The last record decoded: the worker has had a moment to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double workerCpu = bench::ThreadCpuSeconds(worker);
    const double processCpu = bench::ProcessCpuSeconds() - processBefore;
    std::printf(
        "%.1f s of stream, %zu PES, %llu notifications: worker thread %.1f ms CPU, %.3f%% of a "
        "core; whole process %.1f ms, %.3f%%\n",
        elapsed, stream.size(), static_cast<unsigned long long>(host->Events().NotificationCount()),
        1000 * workerCpu, 100.0 * workerCpu / elapsed, 1000 * processCpu,
        100.0 * processCpu / elapsed);
    host->Stop();
    return worker != 0 && workerCpu >= 0 ? 0 : 1;
}
