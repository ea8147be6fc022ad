// The host application's windows as the tests and the fuzz targets play them:
// host windows that answer the module's requests (MSG_FILTER_OPEN,
// MSG_FILTER_CLOSE, MSG_SUBTITLE_TEXT) and notification windows, each on a
// thread of its own. It keeps what the module sends, checks it against what
// the module promises its host, and calls the hooks a test sets for the rest.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "intake/filter_request.h"
#include "intake/host_interface.h"
#include "platform/host_window_thread.h"
#include "platform/window_message.h"
#include "teletext/subtitle_text.h"

namespace ttx::test {

// A page-arrival notification.
struct PageNotice {
    std::uint32_t code;  // page × 100 + subpage
    std::int32_t count;  // pages in the store

    bool operator==(const PageNotice&) const = default;
};

// Why a subtitle record breaks what MSG_SUBTITLE_TEXT promises (its size,
// each line ended by a 0 unit, a PTS of 33 bits), or null when it does not.
const char* SubtitleRecordFault(const SubtitleText& record);

class RecordingHost {
  public:
    // Each hook runs on the thread of the window that handles the message,
    // with none of the host's locks held. An epoch is the number of
    // MSG_FILTER_OPEN requests so far: the notifications a window handles
    // after the open that began an epoch come from that epoch's worker.
    struct Hooks {
        // After the open is counted and before it is answered.
        std::function<void(const FilterRequest& request, std::uint32_t epoch, bool accepted)>
            onOpen = {};
        // Before the close is counted.
        std::function<void()> onClose = {};
        std::function<void(const SubtitleText& record, std::uint32_t epoch)> onSubtitle = {};
        std::function<void(std::size_t window, std::uint32_t epoch, PageNotice notice)> onNotice =
            {};
        // A promise to the host broken; without this hook it is kept for
        // TakeProblems.
        std::function<void(const std::string& what)> onProblem = {};
    };

    struct Options {
        std::size_t hostWindows = 1;    // each answers requests as the others do
        std::size_t notifyWindows = 1;  // each keeps notifications of notifyMessage
        std::uint32_t notifyMessage = 0x8001;
        bool keepRecords = true;  // false: notifications and subtitles are only counted
        // The data callback that every filter request must carry; null: any.
        StreamDataCallback dataCallback = nullptr;
        Hooks hooks = {};
    };

    explicit RecordingHost(Options options);
    RecordingHost() : RecordingHost(Options{}) {}
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    platform::WindowHandle HostWindow(std::size_t index = 0) const;
    platform::WindowHandle NotifyWindow(std::size_t index = 0) const;
    std::uint32_t NotifyMessage() const { return options.notifyMessage; }
    // A window handle that no window has any more.
    static platform::WindowHandle DestroyedWindow();

    // How the next MSG_FILTER_OPEN is answered, and the filter handle that an
    // accepting host writes into the request (accepting, 0 at first).
    void SetAnswer(bool accept, std::uint32_t filterHandle = 0);
    // Accepting with handle 0, no filter registered, nothing kept.
    void Reset();

    int Opens();  // the epoch
    int Closes();
    // True while the host holds a registration: an open that it accepted,
    // with no close since.
    bool Registered();
    // The data callback of the last request, or null before the first.
    StreamDataCallback Callback();

    // The next notification, in order of arrival; waits for it.
    PageNotice NextNotice();
    // Every notification posted before the call and not yet taken, in order.
    std::vector<PageNotice> TakeNotices();
    // The next subtitle record, in order; waits for it.
    SubtitleText NextSubtitle();
    // Every subtitle record received and not yet taken, in order.
    std::vector<SubtitleText> TakeSubtitles();
    std::int64_t NoticeCount();
    std::int64_t SubtitleCount();

    // Waits until every notification window has handled what was posted to
    // it before the call.
    void SyncNotifications();

    // A broken promise seen by a test's hook: goes where the host's own go.
    void ReportProblem(const std::string& what);
    // The problems kept since the last call (the first 20).
    std::vector<std::string> TakeProblems();

  private:
    struct NotifyThread;

    // Waits for the first record kept and takes it.
    template <typename Record>
    Record Next(std::deque<Record>& kept);
    template <typename Record>
    std::vector<Record> TakeAll(std::deque<Record>& kept);

    platform::MessageResult HandleHost(std::uint32_t message, platform::MessageParam wParam,
                                       platform::MessageParam lParam);
    platform::MessageResult Open(FilterRequest& request);
    void Close(std::uint32_t filterHandle);
    void Subtitle(const SubtitleText& record);
    platform::MessageResult HandleNotify(NotifyThread& window, std::uint32_t message,
                                         platform::MessageParam wParam,
                                         platform::MessageParam lParam);

    const Options options;
    std::mutex mutex;  // the windows' threads and the test's
    std::condition_variable changed;
    bool accept = true;
    std::uint32_t handleToGive = 0;
    bool registered = false;
    std::uint32_t registeredHandle = 0;
    StreamDataCallback callback = nullptr;
    int opens = 0;
    int closes = 0;
    std::deque<PageNotice> notices;
    std::deque<SubtitleText> subtitles;
    std::int64_t noticeCount = 0;
    std::int64_t subtitleCount = 0;
    std::uint32_t syncsPosted = 0;
    std::vector<std::string> problems;
    // Last: their threads end before the state they use goes.
    std::vector<std::unique_ptr<platform::HostWindowThread>> hosts;
    std::vector<std::unique_ptr<NotifyThread>> notify;
};

}  // namespace ttx::test
