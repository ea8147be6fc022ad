// The choice of a national option from an ISO 639-2 language code: both the
// bibliographic and the terminology codes of a language select its table.
#include "charsets/language_selection.h"

#include <array>
#include <cstddef>

namespace ttx {
namespace {

struct LanguageCode {
    const char* code;  // lower case
    NationalOption option;
};

constexpr std::array<LanguageCode, 20> languageCodes = {{
    {"fre", 4},  {"fra", 4},  {"ces", 1},  {"cze", 1},  {"dan", 2},  {"est", 3},  {"deu", 5},
    {"ger", 5},  {"ita", 6},  {"lit", 7},  {"pol", 8},  {"por", 9},  {"rus", 11}, {"rom", 10},
    {"sve", 13}, {"swe", 13}, {"tur", 14}, {"slo", 12}, {"slv", 12}, {"slk", 12},
}};

// Folds A to Z only: the codes are ASCII, and folding other bytes by a locale
// could make a foreign string match.
constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the whole of language equals code. Stops at the first difference,
// so it never reads past the end of a shorter language string.
bool Matches(const char* language, const char* code) {
    std::size_t i = 0;
    for (; code[i] != '\0'; ++i) {
        if (ToLowerAscii(language[i]) != code[i]) {
            return false;
        }
    }
    return language[i] == '\0';
}

}  // namespace

NationalOption NationalOptionForLanguage(const char* language) {
    if (language == nullptr) {
        return 0;
    }
    for (const LanguageCode& entry : languageCodes) {
        if (Matches(language, entry.code)) {
            return entry.option;
        }
    }
    return 0;
}

bool IsEnglishLanguage(const char* language) {
    return language != nullptr && Matches(language, "eng");
}

}  // namespace ttx
