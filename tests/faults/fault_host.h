// The host application for the fault cases, playing its part through the
// module's exports with a recording host (a host window that answers
// MSG_FILTER_OPEN as told, and a notification window). It also builds the
// teletext PES that the cases send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/module_context.h"
#include "platform/window_message.h"
#include "teletext/subtitle_text.h"
#include "tests/support/recording_host.h"

namespace ttx::test {

inline constexpr std::uint32_t faultNotifyMessage = 0x8101;

using PesList = std::vector<std::vector<std::uint8_t>>;

// What Module_GetInfo hands the module as its host window.
enum class HostWindowKind { live, null, destroyed };

class FaultHost {
  public:
    // Hands the module the host window of `kind` and sets the notification
    // window; the module starts with no channel.
    explicit FaultHost(HostWindowKind kind = HostWindowKind::live);
    // Stops the module and gives it no host and no notification window.
    ~FaultHost();
    FaultHost(const FaultHost&) = delete;
    FaultHost& operator=(const FaultHost&) = delete;

    platform::WindowHandle NotifyWindow() const { return host.NotifyWindow(); }
    static platform::WindowHandle DestroyedWindow() { return RecordingHost::DestroyedWindow(); }

    void AcceptOpen(bool accept) { host.SetAnswer(accept); }
    int Opens() { return host.Opens(); }
    int Closes() { return host.Closes(); }
    bool FilterActive();  // as Module_GetSubInfo reports it

    // Module_SetChannel for `pid`, a channel with a subtitle page: page 888
    // unless told otherwise (magazine 0 stands for 8).
    void SetChannel(std::uint32_t pid, std::uint8_t subtitleMagazine = 0,
                    std::uint8_t subtitlePageBcd = 0x88, const char* language = "eng");
    // Hands each PES to the data callback of the last filter request, or to
    // OnStreamData when no request reached the host.
    void Deliver(const PesList& pes);

    // The next notification, in order of arrival; waits for it.
    PageNotice NextNotice() { return host.NextNotice(); }
    // The first line of the next subtitle text, in order, without the
    // spaces after it; waits for it.
    std::string NextSubtitle();
    // Every subtitle record received and not yet taken, in order.
    std::vector<SubtitleText> TakeSubtitles() { return host.TakeSubtitles(); }

  private:
    RecordingHost host{{.notifyMessage = faultNotifyMessage, .dataCallback = &OnStreamData}};
};

// Page `page` (hex form, 0x301 for page 301) with `text` in row 1, completed
// by a time-filling header of its magazine in the same PES.
PesList PagePes(std::uint16_t page, const std::string& text);
// Subtitle page 888 with `text` on row 22, completed at once.
PesList SubtitlePes(const std::string& text);
// Row 1 of the stored page as the module renders it, without the spaces
// after the text, or nothing when
// Module_Teletext_Parser_GetPage finds no such page.
std::optional<std::string> StoredRow1(std::int32_t page, std::int32_t subpage = 0);

}  // namespace ttx::test
