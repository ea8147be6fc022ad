// The character sets of a Level 1.5 decoder: the national option subsets
// (ETS 300 706 table 36) by designation, the G2 sets, the letters that a G2
// diacritical mark makes, and the languages that select a subset.
#include "tools/teletext/screen/character_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ttx::tool {
namespace {

struct G0Case {
    CharacterDesignation designation;
    std::uint8_t byte;
    char32_t expected;
};

TEST(G0Character, ShowsTheSubsetOfEachDesignation) {
    // clang-format off
    const G0Case cases[] = {
        {0x00, 0x23, U'£'}, {0x00, 0x5F, U'#'}, {0x00, 0x41, U'A'},  // English
        {0x01, 0x5B, U'Ä'}, {0x01, 0x7E, U'ß'}, {0x01, 0x40, U'§'},  // German
        {0x02, 0x7B, U'ä'}, {0x02, 0x5D, U'Å'}, {0x02, 0x24, U'¤'},  // Swedish
        {0x03, 0x7D, U'è'}, {0x04, 0x40, U'à'}, {0x04, 0x7E, U'ç'},  // Italian, French
        {0x05, 0x5D, U'í'}, {0x05, 0x7C, U'ñ'}, {0x05, 0x60, U'¿'},  // Portuguese/Spanish
        {0x06, 0x24, U'ů'}, {0x06, 0x7E, U'š'},                      // Czech/Slovak
        {0x08, 0x5B, U'Ƶ'}, {0x08, 0x7D, U'ł'},                      // Polish
        {0x09, 0x5B, U'Ä'},                                          // group 1 German
        {0x16, 0x5B, U'Ş'}, {0x16, 0x7D, U'ç'}, {0x15, 0x5D, U'í'},  // group 2
        {0x1D, 0x5D, U'Đ'}, {0x1D, 0x60, U'č'}, {0x1F, 0x5D, U'Ă'},  // group 3
        {0x22, 0x24, U'õ'}, {0x23, 0x7B, U'ą'}, {0x21, 0x7D, U'ü'},  // group 4 Latin
        {0x24, 0x41, U'А'}, {0x24, 0x40, U'Ю'}, {0x24, 0x26, U'ы'},  // Russian
        {0x25, 0x79, U'і'}, {0x20, 0x4A, U'Ј'}, {0x20, 0x26, U'&'},  // Ukrainian, Serbian
        {0x24, 0x31, U'1'},                                          // digits stay
        {0x37, 0x41, U'Α'}, {0x37, 0x61, U'α'}, {0x37, 0x73, U'σ'},  // Greek
        {0x37, 0x72, U'ς'}, {0x37, 0x7E, U'ώ'}, {0x37, 0x40, U'ΐ'},
        {0x37, 0x3C, U'«'}, {0x37, 0x5C, U'ά'},
        {0x36, 0x5B, U'Ş'},                                          // group 6 Turkish
        // No set of their own: read as group 0 with the same option.
        {0x18, 0x23, U'£'}, {0x47, 0x7B, U'{'}, {0x4D, 0x5D, U'í'},
        // 0x7F is the solid block that the page layout draws.
        {0x02, 0x7F, 0x7F}, {0x24, 0x7F, 0x7F},
    };
    // clang-format on
    for (const G0Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "designation 0x" << std::hex << int{c.designation}
                                        << " byte 0x" << int{c.byte});
        EXPECT_EQ(G0Character(c.designation, c.byte), c.expected);
    }
}

TEST(G2Character, ShowsTheSupplementarySetOfTheDesignation) {
    const G0Case cases[] = {
        {0x00, 0x23, U'£'}, {0x00, 0x24, U'$'}, {0x00, 0x26, U'#'}, {0x00, 0x41, U'`'},
        {0x00, 0x61, U'Æ'}, {0x00, 0x69, U'Ø'}, {0x00, 0x71, U'æ'}, {0x00, 0x79, U'ø'},
        {0x00, 0x7B, U'ß'}, {0x00, 0x6A, U'Œ'}, {0x00, 0x53, U'©'}, {0x05, 0x3B, U'»'},
        {0x24, 0x60, U'D'}, {0x24, 0x79, U'q'}, {0x24, 0x59, U'Ł'},  // Cyrillic G2
        {0x22, 0x61, U'Æ'},                                          // Estonian: Latin G2
    };
    for (const G0Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "designation 0x" << std::hex << int{c.designation}
                                        << " byte 0x" << int{c.byte});
        EXPECT_EQ(G2Character(c.designation, c.byte), c.expected);
    }
}

struct MarkCase {
    char32_t letter;
    int mark;
    char32_t character;
    char32_t combining;
};

TEST(WithDiacritic, ComposesWhereUnicodeHasTheLetterElseCombines) {
    // clang-format off
    const MarkCase cases[] = {
        {U'a', 1, U'à', 0},  {U'E', 2, U'É', 0},  {U'o', 3, U'ô', 0},  {U'n', 4, U'ñ', 0},
        {U'u', 5, U'ū', 0},  {U'g', 6, U'ğ', 0},  {U'z', 7, U'ż', 0},  {U'e', 8, U'ë', 0},
        {U's', 9, U'ṣ', 0},  {U'a', 10, U'å', 0}, {U'c', 11, U'ç', 0}, {U'o', 13, U'ő', 0},
        {U'e', 14, U'ę', 0}, {U'C', 15, U'Č', 0},
        // No precomposed form: the letter and the combining mark.
        {U'q', 1, U'q', 0x0300}, {U'x', 15, U'x', 0x030C}, {U'a', 12, U'a', 0x0332},
        // No mark, or a mark over a space, which shows the mark alone.
        {U'a', 0, U'a', 0}, {U' ', 2, U'´', 0},
    };
    // clang-format on
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "letter U+" << std::hex << unsigned{c.letter} << " mark "
                                        << std::dec << c.mark);
        const MarkedCharacter shown = WithDiacritic(c.letter, c.mark);
        EXPECT_EQ(shown.character, c.character);
        EXPECT_EQ(shown.mark, c.combining);
    }
}

struct LanguageCase {
    std::string_view code;
    std::optional<CharacterDesignation> designation;
};

TEST(DesignationOfLanguage, GivesTheSubsetThatServesTheLanguage) {
    // clang-format off
    const LanguageCase cases[] = {
        {"eng", 0x00}, {"deu", 0x01}, {"GER", 0x01}, {"fin", 0x02}, {"hun", 0x02},
        {"Dan", 0x02}, {"nob", 0x02}, {"ita", 0x03}, {"fre", 0x04}, {"spa", 0x05},
        {"cat", 0x05}, {"glg", 0x05}, {"por", 0x05}, {"slk", 0x06}, {"cze", 0x06},
        {"pol", 0x08}, {"tur", 0x16}, {"hrv", 0x1D}, {"rum", 0x1F}, {"est", 0x22},
        {"lit", 0x23}, {"rus", 0x24}, {"bul", 0x24}, {"ukr", 0x25}, {"gre", 0x37},
        {"ell", 0x37},
        // Codes that no subset serves, and what is no code.
        {"jpn", std::nullopt}, {"und", std::nullopt}, {"en", std::nullopt},
        {"engl", std::nullopt}, {"", std::nullopt},
    };
    // clang-format on
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(std::string(c.code));
        EXPECT_EQ(DesignationOfLanguage(c.code), c.designation);
    }
}

TEST(PageDesignation, TakesTheGroupFromTheStreamAndTheOptionFromTheHeader) {
    // No group sent or chosen: group 0 with the header's option.
    EXPECT_EQ(PageDesignation(5, std::nullopt, std::nullopt), 0x05);
    // The sent group wins over the language's.
    EXPECT_EQ(PageDesignation(4, 0x20, 0x08), 0x24);
    EXPECT_EQ(PageDesignation(0, std::nullopt, 0x08), 0x08);
    // A group with no set for the header's option keeps the sent designation.
    EXPECT_EQ(PageDesignation(0, 0x1D, std::nullopt), 0x1D);
    EXPECT_EQ(PageDesignation(0, std::nullopt, 0x1F), 0x1F);
}

TEST(SubsetName, NamesTheSubsetAsTheDesignationIsRead) {
    EXPECT_EQ(SubsetName(0x05), "Portuguese/Spanish");
    EXPECT_EQ(SubsetName(0x02), "Swedish/Finnish/Hungarian");
    EXPECT_EQ(SubsetName(0x24), "Cyrillic Russian/Bulgarian");
    EXPECT_EQ(SubsetName(0x07), "Latin");
    EXPECT_EQ(SubsetName(0x37), "Greek");
    EXPECT_EQ(SubsetName(0x18), "English");
}

}  // namespace
}  // namespace ttx::tool
