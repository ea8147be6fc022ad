// Reading the texts of SubRip (SRT) subtitles.
#include "tests/tool/srt_texts.h"

namespace ttx::test {
namespace {

constexpr std::string_view timingArrow = " --> ";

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
            inCue = true;
        } else if (line.empty()) {
            inCue = false;
        } else if (inCue) {
            cue.lines.emplace_back(line);
            std::string key = LettersAndDigits(line);
            if (key.empty()) continue;
            cue.key += key;
            cue.keys.push_back(std::move(key));
        }
    }
    Keep(cue, texts);
    return texts;
}

}  // namespace ttx::test
