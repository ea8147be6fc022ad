// The warning for a --language that selects no page table: English in any
// case of its letters is no unknown language.
#include "tools/teletext/stream/language_warning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ttx::tool {
namespace {

TEST(UnknownLanguageWarning, OnlyForCodesThatSelectNoTable) {
    const std::vector<std::string> known = {"eng", "ENG", "Eng", "deu", "GER", "Fra"};
    for (const std::string& language : known) {
        EXPECT_EQ(UnknownLanguageWarning(language), "") << language;
    }
    EXPECT_EQ(UnknownLanguageWarning("xyz"),
              "--language xyz selects no page table, the English one is used; the codes known "
              "are " +
                  KnownLanguageCodes());
    EXPECT_NE(UnknownLanguageWarning("en"), "");
}

TEST(KnownLanguageCodes, EnglishFirstThenEveryCodeThatSelectsATable) {
    EXPECT_EQ(KnownLanguageCodes(),
              "eng ces cze dan deu est fra fre ger ita lit pol por rom rus slk slo slv sve swe "
              "tur");
}

}  // namespace
}  // namespace ttx::tool
