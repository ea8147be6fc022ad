// Subtitle extraction: up to three lines of UTF-16 text from rows 5 to 24 of
// a completed subtitle page, taken when the text changed.
#include "teletext/subtitle_extraction.h"

#include <cstring>

namespace ttx {
namespace {

constexpr int firstSubtitleRow = 5;
constexpr int lastSubtitleRow = 24;

}  // namespace

bool SubtitleExtractor::Extract(const MagazineBuffer& buffer, const CharTable& table) {
    std::uint16_t text[subtitleUnits] = {};
    int lines = 0;
    for (int row = firstSubtitleRow; row <= lastSubtitleRow && lines < subtitleLines; ++row) {
        const std::uint8_t* bytes = buffer.record.rows[row];
        // A received row counts by its first byte alone: 0 means empty.
        if (buffer.rowPresent[row] == 0 || bytes[0] == 0) continue;
        std::uint16_t* line = text + lines * subtitleLineUnits;
        for (int column = 0; column < rowColumns; ++column) line[column] = table[bytes[column]];
        ++lines;
    }
    if (lines == 0) return false;
    if (std::memcmp(text, lastSubtitle, sizeof text) == 0) return false;
    std::memcpy(pending, text, sizeof text);
    return true;
}

const SubtitleText& SubtitleExtractor::Commit(std::int64_t pts, std::uint32_t hostDeviceId) {
    std::memcpy(lastSubtitle, pending, sizeof pending);
    record = SubtitleText{};
    record.size = sizeof(SubtitleText);
    record.pts = pts;
    std::memcpy(record.text, pending, sizeof pending);
    record.hostDeviceId = hostDeviceId;
    return record;
}

void SubtitleExtractor::Clear() { std::memset(lastSubtitle, 0, sizeof lastSubtitle); }

}  // namespace ttx
