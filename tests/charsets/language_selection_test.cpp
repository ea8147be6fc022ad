// Tests of the choice of a national option from a language code: every known
// code in any ASCII case, and strings that must match nothing.
#include "charsets/language_selection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace ttx {
namespace {

// A table pairs language codes with the option number each must give, and several codes may share
// a number, as slo, slv and slk share 12. The first test derives three spellings from each row and
// looks all of them up; the second looks up near misses and null and expects 0 for each.
struct Case {
    const char* language;
    NationalOption option;
};

TEST(NationalOptionForLanguage, KnownCodesMatchInAnyCase) {
    const std::vector<Case> cases = {
        {"fre", 4},  {"fra", 4},  {"ces", 1},  {"cze", 1},  {"dan", 2},  {"est", 3},  {"deu", 5},
        {"ger", 5},  {"ita", 6},  {"lit", 7},  {"pol", 8},  {"por", 9},  {"rus", 11}, {"rom", 10},
        {"sve", 13}, {"swe", 13}, {"tur", 14}, {"slo", 12}, {"slv", 12}, {"slk", 12},
    };
    for (const Case& c : cases) {
        std::string upper = c.language;
        for (char& ch : upper) {
            // The inner cast is needed because toupper is defined only for EOF and values an
            // unsigned char can hold.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        std::string capitalised = c.language;
        capitalised[0] = upper[0];
        for (const std::string& language : {std::string(c.language), upper, capitalised}) {
            EXPECT_EQ(NationalOptionForLanguage(language.c_str()), c.option) << language;
        }
    }
}

TEST(NationalOptionForLanguage, OtherStringsGiveZero) {
    // Since eng is listed here, 0 cannot tell English from an unknown code.
    const std::vector<const char*> misses = {
        "ger ", " ger", "gerx", "ge", "de", "", "german", "xyz", "eng", "g\xC3r", nullptr,
    };
    for (const char* language : misses) {
        EXPECT_EQ(NationalOptionForLanguage(language), 0)
            << (language != nullptr ? language : "(null)");
    }
}

// English selects no table, in any case the other codes match in.
TEST(IsEnglishLanguage, EngInAnyAsciiCase) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"eng", true},   {"ENG", true},   {"Eng", true},  {"eNg", true}, {"en", false},
        {"engl", false}, {" eng", false}, {"deu", false}, {"", false},   {nullptr, false},
    };
    for (const auto& [language, english] : cases) {
        EXPECT_EQ(IsEnglishLanguage(language), english)
            << (language != nullptr ? language : "(null)");
    }
}

}  // namespace
}  // namespace ttx
