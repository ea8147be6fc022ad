// The texts of SubRip (SRT) subtitles, reduced to what two teletext decoders
// with different national tables must agree on: the ASCII letters and digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ttx::test {

struct CueText {
    std::string start;         // the cue's start time as written
    std::int64_t startMs = 0;  // and read
    // The words of its lines, split at runs of blanks, each reduced to its
    // letters and digits; words with none are left out.
    std::vector<std::string> words;
    std::vector<std::string> lines;  // as written, for messages
    std::vector<std::string> keys;   // the letters and digits of each line that has any
    std::string key;                 // the keys joined
};

// The ASCII letters and digits of text, in order.
std::string LettersAndDigits(std::string_view text);

// The cues of an SRT file in order, CRLF or LF. Cues without a letter or a
// digit are left out: a page of blank rows shows nothing.
std::vector<CueText> ReadSrtTexts(std::string_view srt);

}  // namespace ttx::test
