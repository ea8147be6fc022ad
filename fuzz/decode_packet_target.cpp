// DecodePacket on one record of any bytes, called on the fuzzing thread as
// the worker would call it, with a stand-in host window that takes the
// notifications and the subtitle texts. Every notified page must be found
// and rendered; the counts and numbers the host is given must make sense.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "charsets/char_table.h"
#include "fuzz/fake_host.h"
#include "fuzz/fuzz_targets.h"
#include "intake/module_values.h"
#include "intake/stream_filter_client.h"
#include "teletext/teletext_parser.h"

namespace ttx::fuzz {
namespace {

constexpr std::uint32_t notifyCode = 0x8001;
constexpr std::uint32_t syncCode = 0x8002;
constexpr std::int32_t maxRecord = filterMaxRecord;
constexpr std::int32_t subtitlePage = 888;

[[noreturn]] void Fail(const char* what) { fuzz::Fail("decode_packet", what); }

struct Notification {
    std::uint32_t code;
    std::int32_t count;
};

// The host window: notifications are collected until the fuzzing thread
// takes them; subtitle records are checked while the decoder's send waits.
class HostWindow {
  public:
    HostWindow()
        : window(
              [this](std::uint32_t message, platform::MessageParam wParam,
                     platform::MessageParam lParam) { return Handle(message, wParam, lParam); }) {}

    platform::WindowHandle Handle() const { return window.Handle(); }

    // Every notification posted before the call, in order. Posted messages
    // arrive in order, so a marker posted now comes after all of them.
    std::vector<Notification> TakeNotifications() {
        std::unique_lock lock(mutex);
        const std::uint32_t marker = ++syncsPosted;
        lock.unlock();
        platform::PostWindowMessage(window.Handle(), syncCode, marker, 0);
        lock.lock();
        changed.wait(lock, [&] { return syncsSeen >= marker; });
        std::vector<Notification> taken;
        taken.swap(notifications);
        return taken;
    }

  private:
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam) {
        if (message == WM_USER_MESSAGE && wParam == MSG_SUBTITLE_TEXT) {
            CheckSubtitleRecord("decode_packet", *reinterpret_cast<const SubtitleText*>(lParam));
            return 0;
        }
        std::lock_guard lock(mutex);
        if (message == notifyCode) {
            notifications.push_back(
                {static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam)});
        } else if (message == syncCode) {
            syncsSeen = static_cast<std::uint32_t>(wParam);
            changed.notify_all();
        }
        return 0;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Notification> notifications;
    std::uint32_t syncsSeen = 0;
    std::uint32_t syncsPosted = 0;
    platform::StandInWindowThread window;
};

struct Setup {
    Setup() {
        values.hostWindow = host.Handle();
        parser.SetPageCharset(CharTableFor(0));
        parser.SetNotification(host.Handle(), notifyCode);
    }

    HostWindow host;
    // Values of this parser's own, for the requests it sends to host; no
    // data reaches it through a callback: the input goes to DecodePacket.
    ModuleValues values{nullptr};
    TeletextParser parser{values};
};

void CheckNotifiedPages(TeletextParser& parser, const std::vector<Notification>& notified) {
    std::uint16_t cells[pageRows * rowColumns];
    std::int32_t lastCount = 0;
    for (const Notification& n : notified) {
        const std::uint32_t page = n.code / 100;
        const std::uint32_t subpage = n.code % 100;
        if (page < 100 || page > 899 || subpage > 85) Fail("notified page number out of range");
        if (n.count < lastCount || n.count < 1) Fail("store count went back");
        lastCount = n.count;
        if (!parser.RenderPage(static_cast<std::int32_t>(page), static_cast<std::int32_t>(subpage),
                               cells)) {
            Fail("notified page not found");
        }
        // The header's address and control bytes are stored as 7-bit values.
        for (int column = 0; column < 8; ++column) {
            if (cells[column] > 0x7F) Fail("header control byte above 7 bits");
        }
    }
    if (lastCount > parser.PageCount()) Fail("notified count above the store's");
}

}  // namespace

void DecodePacketInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size == 0 || size > static_cast<std::size_t>(maxRecord)) return;

    // A fresh channel for every input, so that no input depends on the ones
    // before it: empty magazines, empty store, no subtitle text sent yet.
    setup.parser.ClearChannel();
    setup.parser.SetChannel(0x0200, subtitlePage, "eng");
    setup.parser.DecodePacket(data, static_cast<std::int32_t>(size), 0);
    CheckNotifiedPages(setup.parser, setup.host.TakeNotifications());

    std::uint16_t cells[pageRows * rowColumns];
    if (setup.parser.RenderPage(99, 0, cells)) Fail("page 99 found");
    // The worker that SetChannel started has nothing to do: it ends.
    setup.parser.StopWorker();
}

}  // namespace ttx::fuzz
