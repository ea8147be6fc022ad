// Accounting for each subtitle text a reference decoder showed in the texts
// the tool wrote, in order, by the module's rules.
#pragma once

#include <cstddef>
#include <vector>

#include "tests/tool/srt_texts.h"

namespace ttx::test {

enum class Verdict {
    // The tool has the same text, in the same order as the other matches.
    matched,
    // The same text as the reference text before it: the module sends a
    // text again only when it changed.
    repeated,
    // A tool text between the neighbouring matches holds some of its lines,
    // and the reference text before it held the others: the reference kept
    // rows of an earlier transmission of the page, which the module does not
    // (its page is the rows of one transmission; it reads no erase-page bit).
    keptRows,
    // None of these; the test looks it up among its known differences.
    unexplained,
};

// One verdict for each reference text. The matches are a longest common
// subsequence of equal keys in which each reference text is matched as
// early as it can be, so that a text shown twice by the reference is matched
// on its first showing.
std::vector<Verdict> AlignTexts(const std::vector<CueText>& reference,
                                const std::vector<CueText>& tool);

// For each reference text, the index of the tool text it is matched with,
// as AlignTexts matches them; noMatch for the others.
inline constexpr std::size_t noMatch = static_cast<std::size_t>(-1);
std::vector<std::size_t> MatchTexts(const std::vector<CueText>& reference,
                                    const std::vector<CueText>& tool);

}  // namespace ttx::test
