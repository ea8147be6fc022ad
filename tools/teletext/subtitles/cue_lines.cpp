// The lines of a cue from the page on screen.
#include "tools/teletext/subtitles/cue_lines.h"

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

bool SameLook(const TextRun& run, const DisplayCell& cell) {
    return run.foreground == cell.foreground && run.background == cell.background &&
           run.boxed == cell.boxed;
}

// Any cell of the rows on screen is boxed: the page shows only its boxes.
bool BoxesText(const PageLayout& layout, std::uint32_t shownRows) {
    for (int row = 1; row < displayRows; ++row) {
        if ((shownRows >> row & 1) == 0) continue;
        for (const DisplayCell& cell : layout.rows[static_cast<std::size_t>(row)]) {
            if (cell.boxed && !cell.mosaic && cell.character != U' ') return true;
        }
    }
    return false;
}

// Drops the blanks at both ends of a line, and runs left empty.
void Trim(std::vector<TextRun>& runs) {
    while (!runs.empty()) {
        std::string& text = runs.front().text;
        text.erase(0, text.find_first_not_of(' '));
        if (!text.empty()) break;
        runs.erase(runs.begin());
    }
    while (!runs.empty()) {
        std::string& text = runs.back().text;
        const auto last = text.find_last_not_of(' ');
        text.erase(last == std::string::npos ? 0 : last + 1);
        if (!text.empty()) break;
        runs.pop_back();
    }
}

// A space joins the run it falls in; a character of another look starts one.
std::vector<TextRun> RunsOf(const std::array<DisplayCell, displayColumns>& cells, bool boxesOnly) {
    std::vector<TextRun> runs;
    for (const DisplayCell& cell : cells) {
        const bool blank = cell.mosaic || cell.character == U' ' || (boxesOnly && !cell.boxed);
        if (blank) {
            if (!runs.empty()) runs.back().text += ' ';
            continue;
        }
        if (runs.empty() || !SameLook(runs.back(), cell)) {
            runs.push_back({{}, cell.foreground, cell.background, cell.boxed});
        }
        AppendUtf8(runs.back().text, cell.character);
        if (cell.mark != 0) AppendUtf8(runs.back().text, cell.mark);
    }
    Trim(runs);
    return runs;
}

}  // namespace

std::string CueLine::Text() const {
    std::string text;
    for (const TextRun& run : runs) text += run.text;
    return text;
}

std::vector<CueLine> CueLinesOf(const PageLayout& layout, std::uint32_t shownRows) {
    const bool boxesOnly = BoxesText(layout, shownRows);
    std::vector<CueLine> lines;
    for (int row = 1; row < displayRows; ++row) {
        const auto index = static_cast<std::size_t>(row);
        // The row under a double-height row shows that row's lower half.
        if ((shownRows >> row & 1) == 0 || layout.covered[index]) continue;
        CueLine line{row, layout.doubleHeight[index], RunsOf(layout.rows[index], boxesOnly)};
        if (!line.runs.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

CueLine PlainLine(std::string text) {
    CueLine line;
    line.runs.push_back({std::move(text)});
    return line;
}

}  // namespace ttx::tool
