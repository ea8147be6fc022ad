// The warning for a language that selects no page table.
#include "tools/teletext/stream/language_warning.h"

#include "charsets/language_selection.h"

namespace ttx::tool {

// Probes all 26 x 26 x 26 lower-case codes against the table selection and lists those that select
// one, so that the warning for an unmatched language can quote them.
std::string KnownLanguageCodes() {
    std::string codes = "eng";
    // The fourth byte stays zero and ends the string at each probe.
    char code[4] = {};
    for (code[0] = 'a'; code[0] <= 'z'; ++code[0]) {
        for (code[1] = 'a'; code[1] <= 'z'; ++code[1]) {
            for (code[2] = 'a'; code[2] <= 'z'; ++code[2]) {
                if (NationalOptionForLanguage(code) != 0) codes += std::string(" ") + code;
            }
        }
    }
    return codes;
}

std::string UnknownLanguageWarning(const std::string& language) {
    if (NationalOptionForLanguage(language.c_str()) != 0) return {};
    if (IsEnglishLanguage(language.c_str())) return {};
    return "--language " + language +
           " selects no page table, the English one is used; the codes known are " +
           KnownLanguageCodes();
}

}  // namespace ttx::tool
