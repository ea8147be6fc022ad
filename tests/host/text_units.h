// The UTF-16 text that the module hands to the host, subtitle lines and
// rendered rows, set against the ASCII text that a test broadcast.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "teletext/subtitle_text.h"

namespace ttx::test {

// A rendered page: 30 rows of 40 cells.
using Cells = std::array<std::uint16_t, 1200>;

inline std::u16string Units(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// Line 0, 1 or 2 of a subtitle record: 41 units.
inline std::u16string Line(const SubtitleText& record, int line) {
    const std::uint16_t* units = record.text + line * subtitleLineUnits;
    return {units, units + subtitleLineUnits};
}

// A line from a row of plain text as the row was sent: the text padded with
// spaces to 40 columns, then the line's closing 0.
inline std::u16string LineOf(std::string_view ascii) {
    std::u16string line = Units(ascii);
    line.resize(40, u' ');
    line.push_back(0);
    return line;
}

inline const std::u16string emptyLine(subtitleLineUnits, 0);

// Columns from to to - 1 of a rendered row.
inline std::u16string Row(const Cells& cells, int row, int from = 0, int to = 40) {
    const std::uint16_t* first = cells.data() + row * 40;
    return {first + from, first + to};
}

}  // namespace ttx::test
