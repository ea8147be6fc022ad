// The recording host's windows and the checks of what the module sends them.
#include "tests/support/recording_host.h"

#include <algorithm>
#include <cstring>

namespace ttx::test {
namespace {

// Posted by the host to every notification window: when an epoch begins
// (wParam: the epoch) and by SyncNotifications (wParam: its number).
constexpr std::uint32_t epochMessage = 0x8F01;
constexpr std::uint32_t syncMessage = 0x8F02;
// Further problems are dropped until the list is emptied.
constexpr std::size_t problemsKept = 20;

// The constant fields of a filter request, as the host expects them.
bool RequestConstantsHold(const FilterRequest& request) {
    return (request.pid & 0x8000) != 0 && request.streamId == 0xBD && request.filterHandle == 0 &&
           request.five == 5 && request.allOnes == 0xFF && request.three == 3 && request.one == 1;
}

}  // namespace

const char* SubtitleRecordFault(const SubtitleText& record) {
    if (record.size != sizeof(SubtitleText)) return "subtitle record of the wrong size";
    for (int line = 0; line < subtitleLines; ++line) {
        if (record.text[line * subtitleLineUnits + subtitleLineUnits - 1] != 0) {
            return "subtitle line without its terminating unit";
        }
    }
    if (record.pts < 0 || record.pts >= std::int64_t{1} << 33) return "PTS out of 33 bits";
    return nullptr;
}

// The window is the last member: its thread may call HandleNotify as soon as it runs, and by then
// index, epoch and syncsSeen must be there. The handler keeps this object's address, so the object
// must stay where it is; the host holds it by unique_ptr.
struct RecordingHost::NotifyThread {
    NotifyThread(RecordingHost& owner, std::size_t windowIndex)
        : index(windowIndex),
          window([this, &owner](std::uint32_t message, platform::MessageParam wParam,
                                platform::MessageParam lParam) {
              return owner.HandleNotify(*this, message, wParam, lParam);
          }) {}

    const std::size_t index;
    std::uint32_t epoch = 0;      // guarded by the host's mutex
    std::uint32_t syncsSeen = 0;  // guarded by the host's mutex
    platform::HostWindowThread window;
};

RecordingHost::RecordingHost(Options given) : options(std::move(given)) {
    for (std::size_t i = 0; i < options.hostWindows; ++i) {
        hosts.push_back(std::make_unique<platform::HostWindowThread>(
            [this](std::uint32_t message, platform::MessageParam wParam,
                   platform::MessageParam lParam) { return HandleHost(message, wParam, lParam); }));
    }
    for (std::size_t i = 0; i < options.notifyWindows; ++i) {
        notify.push_back(std::make_unique<NotifyThread>(*this, i));
    }
}

// Defined where NotifyThread is complete, as deleting it through unique_ptr needs.
RecordingHost::~RecordingHost() = default;

platform::WindowHandle RecordingHost::HostWindow(std::size_t index) const {
    return hosts[index]->Handle();
}

platform::WindowHandle RecordingHost::NotifyWindow(std::size_t index) const {
    return notify[index]->window.Handle();
}

// The handle is read before the local window is destroyed on return, so the caller gets the handle
// of a window that has ended.
platform::WindowHandle RecordingHost::DestroyedWindow() {
    const platform::HostWindowThread gone(
        [](std::uint32_t, platform::MessageParam, platform::MessageParam) {
            return platform::MessageResult{1};
        });
    return gone.Handle();
}

// Holds for every later open, not just the next one, until SetAnswer or Reset is called; the
// handle is given only with an acceptance.
void RecordingHost::SetAnswer(bool accepting, std::uint32_t filterHandle) {
    std::lock_guard lock(mutex);
    accept = accepting;
    handleToGive = filterHandle;
}

// The counts of opens, closes, notices and subtitles go on, so epoch numbers do not start again.
void RecordingHost::Reset() {
    std::lock_guard lock(mutex);
    accept = true;
    handleToGive = 0;
    registered = false;
    notices.clear();
    subtitles.clear();
    problems.clear();
}

int RecordingHost::Opens() {
    std::lock_guard lock(mutex);
    return opens;
}

int RecordingHost::Closes() {
    std::lock_guard lock(mutex);
    return closes;
}

bool RecordingHost::Registered() {
    std::lock_guard lock(mutex);
    return registered;
}

StreamDataCallback RecordingHost::Callback() {
    std::lock_guard lock(mutex);
    return callback;
}

// Takes the oldest record, waiting without a time limit when there is none; with keepRecords off
// nothing is kept, and the wait would not end.
template <typename Record>
Record RecordingHost::Next(std::deque<Record>& kept) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !kept.empty(); });
    const Record record = kept.front();
    kept.pop_front();
    return record;
}

template <typename Record>
std::vector<Record> RecordingHost::TakeAll(std::deque<Record>& kept) {
    std::lock_guard lock(mutex);
    std::vector<Record> taken(kept.begin(), kept.end());
    kept.clear();
    return taken;
}

PageNotice RecordingHost::NextNotice() { return Next(notices); }

std::vector<PageNotice> RecordingHost::TakeNotices() {
    // Lets notices still in the windows' queues arrive first.
    SyncNotifications();
    return TakeAll(notices);
}

SubtitleText RecordingHost::NextSubtitle() { return Next(subtitles); }

// Needs no sync: subtitle records are sent, not posted, so the sender goes on only after the
// record has been handled.
std::vector<SubtitleText> RecordingHost::TakeSubtitles() { return TakeAll(subtitles); }

std::int64_t RecordingHost::NoticeCount() {
    std::lock_guard lock(mutex);
    return noticeCount;
}

std::int64_t RecordingHost::SubtitleCount() {
    std::lock_guard lock(mutex);
    return subtitleCount;
}

// Must not be called on a notification window's thread, which would wait for a marker that only it
// can handle.
void RecordingHost::SyncNotifications() {
    // Posted messages arrive in order: once a marker posted now has been
    // seen, every notification posted before it has been too.
    std::unique_lock lock(mutex);
    const std::uint32_t marker = ++syncsPosted;
    lock.unlock();
    for (const auto& window : notify) {
        platform::PostWindowMessage(window->window.Handle(), syncMessage, marker, 0);
    }
    lock.lock();
    // The wait releases the mutex, which HandleNotify needs to store the marker. With no
    // notification windows the condition holds at once.
    changed.wait(lock, [&] {
        return std::all_of(notify.begin(), notify.end(),
                           [&](const auto& window) { return window->syncsSeen >= marker; });
    });
}

void RecordingHost::ReportProblem(const std::string& what) {
    // With an onProblem hook the list stays empty. Without one the mutex is taken below, so
    // callers must not hold it.
    if (options.hooks.onProblem) return options.hooks.onProblem(what);
    std::lock_guard lock(mutex);
    if (problems.size() < problemsKept) problems.push_back(what);
}

std::vector<std::string> RecordingHost::TakeProblems() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    taken.swap(problems);
    return taken;
}

platform::MessageResult RecordingHost::HandleHost(std::uint32_t message,
                                                  platform::MessageParam wParam,
                                                  platform::MessageParam lParam) {
    // Requests are sent; a page-arrival notification that a host window is
    // given, whatever its number, is posted.
    if (!platform::InSentMessage()) return 0;
    if (message != WM_USER_MESSAGE) {
        ReportProblem("request with another message number");
        return 0;
    }
    switch (wParam) {
        case MSG_FILTER_OPEN:
            // lParam is an address given by the sender, which blocks until this returns, so the
            // record can be read and written during the call.
            return Open(*reinterpret_cast<FilterRequest*>(lParam));
        case MSG_FILTER_CLOSE:
            Close(static_cast<std::uint32_t>(lParam));
            return 0;
        case MSG_SUBTITLE_TEXT:
            Subtitle(*reinterpret_cast<const SubtitleText*>(lParam));
            return 0;
        default:
            ReportProblem("unknown request");
            return 0;
    }
}

// A wrong constant or callback is reported, but the request is still answered as SetAnswer chose.
// Refused opens begin an epoch too: an accepted, a refused and an accepted open are epochs 1, 2
// and 3.
platform::MessageResult RecordingHost::Open(FilterRequest& request) {
    if (!RequestConstantsHold(request)) ReportProblem("filter request with a wrong constant");
    const auto requested =
        reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request.dataCallback));
    if (options.dataCallback != nullptr && requested != options.dataCallback) {
        ReportProblem("filter request without the module's data callback");
    }

    std::unique_lock lock(mutex);
    callback = requested;
    const auto epoch = static_cast<std::uint32_t>(++opens);
    const bool accepted = accept;
    registered = accepted;
    if (accepted) {
        // The host owns the handle field while the filter is registered.
        request.filterHandle = handleToGive;
        registeredHandle = handleToGive;
    }
    // Released before the hook, which may call ReportProblem, and that takes the mutex itself.
    lock.unlock();
    // Every notification that a window handles after this marker was posted
    // by this epoch's worker: the previous worker has ended, and this one
    // has had no data yet.
    for (const auto& window : notify) {
        platform::PostWindowMessage(window->window.Handle(), epochMessage, epoch, 0);
    }
    // Comes after the markers, because the hook may start the data, and the first notice must
    // queue behind them.
    if (options.hooks.onOpen) options.hooks.onOpen(request, epoch, accepted);
    return accepted ? 1 : 0;
}

void RecordingHost::Close(std::uint32_t filterHandle) {
    // Runs before the bookkeeping, so that the hook can stop the data while the filter still
    // counts as registered.
    if (options.hooks.onClose) options.hooks.onClose();
    std::unique_lock lock(mutex);
    ++closes;
    const bool wasRegistered = registered;
    // Compared with the handle of the last accepted open. The results are kept in locals because
    // ReportProblem needs the mutex released.
    const bool sameHandle = filterHandle == registeredHandle;
    registered = false;
    lock.unlock();
    if (!wasRegistered) {
        ReportProblem("MSG_FILTER_CLOSE without a registered filter");
    } else if (!sameHandle) {
        ReportProblem("MSG_FILTER_CLOSE with another filter handle");
    }
}

// A faulty record is reported but still counted and passed on.
void RecordingHost::Subtitle(const SubtitleText& record) {
    if (const char* fault = SubtitleRecordFault(record)) ReportProblem(fault);
    std::unique_lock lock(mutex);
    ++subtitleCount;
    // A record is sent, so it belongs to the latest open; notices are posted and may lag, so they
    // use their window's epoch instead.
    const auto epoch = static_cast<std::uint32_t>(opens);
    if (options.keepRecords) {
        subtitles.push_back(record);
        changed.notify_all();
    }
    lock.unlock();
    if (options.hooks.onSubtitle) options.hooks.onSubtitle(record, epoch);
}

platform::MessageResult RecordingHost::HandleNotify(NotifyThread& window, std::uint32_t message,
                                                    platform::MessageParam wParam,
                                                    platform::MessageParam lParam) {
    std::unique_lock lock(mutex);
    if (message == epochMessage) {
        // A notice of epoch 1 still queued when open 2 arrives is ahead of marker 2, and so is
        // counted to epoch 1 although opens is already 2.
        window.epoch = static_cast<std::uint32_t>(wParam);
    } else if (message == syncMessage) {
        window.syncsSeen = static_cast<std::uint32_t>(wParam);
        changed.notify_all();
    } else if (message == options.notifyMessage) {
        const PageNotice notice{static_cast<std::uint32_t>(wParam),
                                static_cast<std::int32_t>(lParam)};
        ++noticeCount;
        if (options.keepRecords) {
            notices.push_back(notice);
            changed.notify_all();
        }
        const std::uint32_t epoch = window.epoch;
        lock.unlock();
        if (options.hooks.onNotice) options.hooks.onNotice(window.index, epoch, notice);
    }
    return 0;
}

}  // namespace ttx::test
