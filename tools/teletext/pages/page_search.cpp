// Page text search.
#include "tools/teletext/pages/page_search.h"

#include <algorithm>

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0xA0; }

// The code point that starts at text[at], advancing at past it. A byte that
// does not start a well-formed sequence is the Latin-1 letter of its value,
// which is what a command line in a Western code page hands over.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    const int length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (length == 1 || at + static_cast<std::size_t>(length) > text.size()) return byte(at++);
    char32_t value = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) return byte(at++);
        value = value << 6 | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return value;
}

// A row as a reader sees it: one letter a cell (mosaics read as spaces),
// each followed by its diacritical mark when it has one apart.
std::u32string RowText(const std::array<DisplayCell, displayColumns>& cells) {
    std::u32string text;
    for (const DisplayCell& cell : cells) {
        text += cell.mosaic ? U' ' : cell.character;
        if (!cell.mosaic && cell.mark != 0) text += cell.mark;
    }
    return text;
}

std::u32string Folded(std::u32string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

std::string Trimmed(const std::u32string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) AppendUtf8(out, text[i]);
    return out;
}

}  // namespace

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1, but for the multiplication sign
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs its letters capital then small, but for the runs
    // that start on an odd code point after a letter without case.
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddRun) return c % 2 == 1 ? c + 1 : c;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x218 && c <= 0x21B)) {
        return c % 2 == 0 ? c + 1 : c;
    }
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x3C2) return 0x3C3;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

SearchQuery ParseSearchQuery(std::string_view query) {
    SearchQuery parsed;
    std::u32string word;
    for (std::size_t at = 0; at <= query.size();) {
        const char32_t c = at < query.size() ? NextCodePoint(query, at) : (++at, U' ');
        if (!IsSpace(c)) {
            word += FoldCase(c);
        } else if (!word.empty()) {
            parsed.words.push_back(std::move(word));
            word.clear();
        }
    }
    return parsed;
}

std::vector<SearchHit> SearchPage(const PageLayout& layout, const SearchQuery& query) {
    if (query.words.empty()) return {};
    std::vector<SearchHit> hits;
    std::vector<bool> found(query.words.size());
    for (int row = 1; row < displayRows; ++row) {
        if (layout.covered[static_cast<std::size_t>(row)]) continue;
        const std::u32string text = RowText(layout.rows[static_cast<std::size_t>(row)]);
        const std::u32string folded = Folded(text);
        bool hit = false;
        for (std::size_t i = 0; i < query.words.size(); ++i) {
            if (folded.find(query.words[i]) == std::u32string::npos) continue;
            found[i] = true;
            hit = true;
        }
        if (hit) hits.push_back({row, Trimmed(text)});
    }
    if (std::find(found.begin(), found.end(), false) != found.end()) return {};
    return hits;
}

}  // namespace ttx::tool
