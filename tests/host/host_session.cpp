// The host session's wiring and its calls of the exports.
#include "tests/host/host_session.h"

#include <algorithm>

namespace ttx::test {

// Means something only for cells that GetPage filled beforehand.
bool Untouched(const Cells& cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [](std::uint16_t cell) { return cell == untouchedCell; });
}

// Members are built in the order module, host, window, so the host exists before the window's
// handler can reach it. The listener is set last, as it needs the finished window.
HostSession::HostSession(const std::string& moduleFileName)
    : module(moduleFileName),
      window(
          [this](std::uint32_t message, platform::MessageParam wParam,
                 platform::MessageParam lParam) { return host.Handle(message, wParam, lParam); }) {
    host.SetChangeListener([this] { window.Wake(); });
}

HostSession::~HostSession() {
    // The module stops first, while host and window can still answer its close. The listener is
    // cleared last because the window is destroyed before the host and must not be woken after
    // that.
    if (module.Loaded()) Api().stop();
    host.StopFeed();
    host.SetChangeListener({});
}

bool HostSession::Handshake(std::uint32_t deviceId) {
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = 120;
    info.hostWindow = window.Handle();
    info.hostDeviceId = deviceId;
    return Api().getInfo(&info);
}

const CharTable* HostSession::EnableNotifications(std::int32_t option) {
    return Api().enable(window.Handle(), HostApplication::notifyMessage, option);
}

void HostSession::SetChannel(const ChannelFields& fields) {
    const std::vector<std::uint8_t> record = ChannelRecord(fields);
    Api().setChannel(record.data());
}

void HostSession::SetNoChannel() { Api().setChannel(nullptr); }

void HostSession::Stop() { Api().stop(); }

std::uint8_t HostSession::FilterActive() {
    ModuleSubInfo info{};
    // The other fields start at zero, so filterActive reads 0 if the call fills in nothing.
    info.size = sizeof info;
    Api().getSubInfo(&info);
    return info.filterActive;
}

RenderedPage HostSession::GetPage(std::int32_t page, std::int32_t subpage) {
    RenderedPage rendered;
    rendered.cells.fill(untouchedCell);
    rendered.found = Api().getPage(page, subpage, rendered.cells.data());
    return rendered;
}

// Changes in the host wake this wait through the listener; a condition on other state needs its
// own window.Wake().
void HostSession::WaitUntil(const std::function<bool()>& done) { window.WaitUntil(done); }

void HostSession::WaitForDrain() {
    // Needs a feed to have been started and not held, or the condition cannot come true.
    WaitUntil([this] { return host.FeedDrained(); });
}

void HostSession::WaitForSubtitles(std::size_t count) {
    WaitUntil([this, count] { return host.Subtitles().size() >= count; });
}

void HostSession::WaitForMessages(std::size_t count) {
    // Counts from the start of the session, so a test that wants two new messages passes the
    // earlier size plus 2.
    WaitUntil([this, count] { return host.Messages().size() >= count; });
}

}  // namespace ttx::test
