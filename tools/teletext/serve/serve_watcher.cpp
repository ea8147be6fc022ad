// Copying pages from the module. The module tells the host of a page by a
// notification and keeps only its latest copy, so a look ten times a second
// at the counts is enough to redraw what changed; a page that came twice
// between two looks is drawn once, as a viewer would see it.
#include "tools/teletext/serve/serve_watcher.h"

#include <chrono>

#include "tools/teletext/system/stop_wait.h"

namespace ttx::tool {
namespace {

constexpr auto lookInterval = std::chrono::milliseconds(100);

}  // namespace

PageWatcher::PageWatcher(ModuleHost& moduleHost, ServedChannel& servedChannel)
    : host(moduleHost), served(servedChannel) {}

PageWatcher::~PageWatcher() { Stop(); }

void PageWatcher::Start() {
    thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void PageWatcher::Stop() {
    thread.request_stop();
    if (thread.joinable()) thread.join();
}

void PageWatcher::Run(const std::stop_token& stop) {
    const auto start = std::chrono::steady_clock::now();
    const PageFetch fetch = [this](std::int32_t page, std::int32_t subpage, PageCells& cells) {
        return host.GetPage(page, subpage, cells.data());
    };
    while (!stop.stop_requested()) {
        const auto now = std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        served.Refresh(host.Events().Arrivals(), fetch, static_cast<std::uint64_t>(ms.count()));
        WaitUntil(stop, std::chrono::steady_clock::now() + lookInterval);
    }
}

}  // namespace ttx::tool
