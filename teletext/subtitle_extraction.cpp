// Subtitle extraction: up to three lines of UTF-16 text from rows 5 to 24 of
// a completed subtitle page, sent to the host when the text changed.
#include <cstring>

#include "intake/host_interface.h"
#include "teletext/teletext_parser.h"

namespace ttx {
namespace {

constexpr int firstSubtitleRow = 5;
constexpr int lastSubtitleRow = 24;

}  // namespace

void TeletextParser::EmitSubtitle(const MagazineBuffer& buffer) {
    std::uint16_t text[subtitleUnits] = {};
    const CharTable& table = *subtitleCharset.load();
    int lines = 0;
    for (int row = firstSubtitleRow; row <= lastSubtitleRow && lines < subtitleLines; ++row) {
        const std::uint8_t* bytes = buffer.record.rows[row];
        // A received row counts by its first byte alone: 0 means empty.
        if (buffer.rowPresent[row] == 0 || bytes[0] == 0) continue;
        std::uint16_t* line = text + lines * subtitleLineUnits;
        for (int column = 0; column < rowColumns; ++column) line[column] = table[bytes[column]];
        ++lines;
    }
    if (lines == 0) return;
    if (std::memcmp(text, lastSubtitle, sizeof text) == 0) return;
    // Once the worker is told to stop, a host that stopped the module from
    // its handler of the last text has had its reply and may still be reading
    // the record: the record is not written again, nor anything sent.
    if (StopSignalled()) return;
    std::memcpy(lastSubtitle, text, sizeof text);

    subtitleRecord = SubtitleText{};
    subtitleRecord.size = sizeof(SubtitleText);
    subtitleRecord.pts = lastPts;
    std::memcpy(subtitleRecord.text, text, sizeof text);
    subtitleRecord.hostDeviceId = hostDeviceId;
    SendFromWorker(hostWindow.load(), WM_USER_MESSAGE, MSG_SUBTITLE_TEXT,
                   reinterpret_cast<platform::MessageParam>(&subtitleRecord));
}

}  // namespace ttx
