// Reading the texts of SubRip (SRT) subtitles.
#include "tests/tool/srt_texts.h"

#include <algorithm>
#include <cstdio>

namespace ttx::test {
namespace {

constexpr std::string_view timingArrow = " --> ";

// The views point into text, which must outlive them. A final newline adds no empty line: "a\n"
// gives one line and "a\n\nb" three. The \r of a CRLF ending is cut, so that a blank line still
// counts as empty.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// HH:MM:SS,mmm (or .mmm); 0 when it is not that.
std::int64_t Milliseconds(std::string_view time) {
    int hours = 0, minutes = 0, seconds = 0, ms = 0;
    // The separator is matched but not stored, so a full time makes 4 conversions: "00:01:02,500"
    // gives 62500.
    if (std::sscanf(std::string(time).c_str(), "%d:%d:%d%*[,.]%d", &hours, &minutes, &seconds,
                    &ms) != 4) {
        return 0;
    }
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + ms;
}

void AddWords(std::string_view line, std::vector<std::string>& words) {
    std::size_t at = 0;
    while (at < line.size()) {
        // Without a further space, find returns npos, which min cuts to the end of the line. A
        // word of punctuation alone is dropped: "Ai-Media / tv" gives "AiMedia" and "tv".
        const std::size_t end = std::min(line.find(' ', at), line.size());
        std::string word = LettersAndDigits(line.substr(at, end - at));
        if (!word.empty()) words.push_back(std::move(word));
        at = end + 1;
    }
}

// Drops a cue without letters or digits, which also covers the empty one before the first timing
// line. The reset is needed because the cue may have been moved from.
void Keep(CueText& cue, std::vector<CueText>& texts) {
    if (!cue.key.empty()) texts.push_back(std::move(cue));
    cue = CueText{};
}

}  // namespace

std::string LettersAndDigits(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            kept.push_back(c);
        }
    }
    return kept;
}

std::vector<CueText> ReadSrtTexts(std::string_view srt) {
    std::vector<CueText> texts;
    CueText cue;
    bool inCue = false;
    for (const std::string_view line : Lines(srt)) {
        // A cue is its number, its timing line and text lines up to a blank line.
        if (const auto arrow = line.find(timingArrow); arrow != std::string_view::npos) {
            Keep(cue, texts);
            cue.start = std::string(line.substr(0, arrow));
            cue.startMs = Milliseconds(cue.start);
            inCue = true;
        } else if (line.empty()) {
            // The cue is not stored yet, only closed to further lines, so that the number of the
            // next cue is not taken as text.
            inCue = false;
        } else if (inCue) {
            cue.lines.emplace_back(line);
            AddWords(line, cue.words);
            std::string key = LettersAndDigits(line);
            // Such a line stays in lines but adds no key, so keys can be shorter than lines.
            if (key.empty()) continue;
            cue.key += key;
            cue.keys.push_back(std::move(key));
        }
    }
    // The last cue has no timing line after it to store it.
    Keep(cue, texts);
    return texts;
}

}  // namespace ttx::test
