// Aligning a reference decoder's subtitle texts with the tool's.
#include "tests/tool/text_alignment.h"

#include <algorithm>
#include <cstddef>

namespace ttx::test {
namespace {

constexpr std::size_t none = noMatch;

// For each reference text, the index of the tool text it is matched with, or
// none.
std::vector<std::size_t> LongestCommonSubsequence(const std::vector<CueText>& reference,
                                                  const std::vector<CueText>& tool) {
    const std::size_t n = reference.size();
    const std::size_t m = tool.size();
    // longest[i * (m + 1) + j]: the longest common subsequence of reference
    // from i and tool from j.
    std::vector<std::size_t> longest((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return longest[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = reference[i].key == tool[j].key ? at(i + 1, j + 1) + 1
                                                       : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<std::size_t> matches(n, none);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (reference[i].key == tool[j].key) {
            matches[i++] = j++;
        } else if (at(i + 1, j) > at(i, j + 1)) {
            ++i;
        } else {
            // On a tie the tool text is passed over, not the reference text:
            // the reference text stays in play for the next tool text.
            ++j;
        }
    }
    return matches;
}

// True when every key of part is in whole, in order, and whole has more.
bool ProperSubsequence(const std::vector<std::string>& part,
                       const std::vector<std::string>& whole) {
    if (part.size() >= whole.size()) return false;
    auto next = whole.begin();
    for (const auto& key : part) {
        next = std::find(next, whole.end(), key);
        if (next == whole.end()) return false;
        ++next;
    }
    return true;
}

bool HoldsKeptRows(const CueText& text, const CueText& tool, const CueText& before) {
    if (!ProperSubsequence(tool.keys, text.keys)) return false;
    std::vector<std::string> rest = text.keys;
    for (const auto& key : tool.keys) rest.erase(std::find(rest.begin(), rest.end(), key));
    return std::all_of(rest.begin(), rest.end(), [&](const std::string& key) {
        return std::find(before.keys.begin(), before.keys.end(), key) != before.keys.end();
    });
}

}  // namespace

std::vector<std::size_t> MatchTexts(const std::vector<CueText>& reference,
                                    const std::vector<CueText>& tool) {
    return LongestCommonSubsequence(reference, tool);
}

std::vector<Verdict> AlignTexts(const std::vector<CueText>& reference,
                                const std::vector<CueText>& tool) {
    const std::vector<std::size_t> matches = LongestCommonSubsequence(reference, tool);
    std::vector<Verdict> verdicts(reference.size(), Verdict::unexplained);
    std::size_t lastMatch = 0;  // the tool text of the latest match so far
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (matches[i] != none) {
            verdicts[i] = Verdict::matched;
            lastMatch = matches[i];
            continue;
        }
        if (i == 0 || tool.empty()) continue;
        if (reference[i].key == reference[i - 1].key) {
            verdicts[i] = Verdict::repeated;
            continue;
        }
        const auto following =
            std::find_if(matches.begin() + static_cast<std::ptrdiff_t>(i), matches.end(),
                         [](std::size_t match) { return match != none; });
        const std::size_t nextMatch = following == matches.end() ? tool.size() - 1 : *following;
        for (std::size_t j = lastMatch; j <= nextMatch; ++j) {
            if (HoldsKeptRows(reference[i], tool[j], reference[i - 1])) {
                verdicts[i] = Verdict::keptRows;
                break;
            }
        }
    }
    return verdicts;
}

}  // namespace ttx::test
