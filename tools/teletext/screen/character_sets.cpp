// The G0 and G2 sets of each designation (ETS 300 706, tables 32 to 41), the
// letters a G2 diacritical mark makes, and the languages each subset serves
// (ISO 639-2).
#include "tools/teletext/screen/character_sets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "tools/teletext/screen/character_tables.h"

namespace ttx::tool {
namespace {

using tables::CyrillicOption;
using tables::LatinSubset;

enum class G0Set : std::uint8_t { latin, cyrillic, greek };
enum class G2Set : std::uint8_t { latin, cyrillic };

// What table 32 gives for one designation. A designation it leaves empty,
// and the Arabic and Hebrew ones whose sets this decoder does not draw, are
// read as defined = false. The Greek G2 set is read as the Latin one.
struct SetChoice {
    bool defined = false;
    G0Set g0 = G0Set::latin;
    LatinSubset subset = LatinSubset::none;
    CyrillicOption cyrillic = CyrillicOption::serbianCroatian;
    G2Set g2 = G2Set::latin;
};

constexpr SetChoice Latin(LatinSubset subset) { return {true, G0Set::latin, subset}; }

constexpr SetChoice Cyrillic(CyrillicOption option) {
    return {true, G0Set::cyrillic, LatinSubset::none, option, G2Set::cyrillic};
}

constexpr SetChoice greek{true, G0Set::greek};
constexpr SetChoice none{};

using Group = std::array<SetChoice, 8>;

// Table 32 by group (bits 6 to 3) and national option (bits 2 to 0).
constexpr std::array<Group, 5> latinGroups = {{
    {Latin(LatinSubset::english), Latin(LatinSubset::german),
     Latin(LatinSubset::swedishFinnishHungarian), Latin(LatinSubset::italian),
     Latin(LatinSubset::french), Latin(LatinSubset::portugueseSpanish),
     Latin(LatinSubset::czechSlovak), none},
    {Latin(LatinSubset::polish), Latin(LatinSubset::german),
     Latin(LatinSubset::swedishFinnishHungarian), Latin(LatinSubset::italian),
     Latin(LatinSubset::french), none, Latin(LatinSubset::czechSlovak), none},
    {Latin(LatinSubset::english), Latin(LatinSubset::german),
     Latin(LatinSubset::swedishFinnishHungarian), Latin(LatinSubset::italian),
     Latin(LatinSubset::french), Latin(LatinSubset::portugueseSpanish), Latin(LatinSubset::turkish),
     none},
    {none, none, none, none, none, Latin(LatinSubset::serbianCroatianSlovenian), none,
     Latin(LatinSubset::romanian)},
    {Cyrillic(CyrillicOption::serbianCroatian), Latin(LatinSubset::german),
     Latin(LatinSubset::estonian), Latin(LatinSubset::lettishLithuanian),
     Cyrillic(CyrillicOption::russianBulgarian), Cyrillic(CyrillicOption::ukrainian),
     Latin(LatinSubset::czechSlovak), none},
}};

// Group 6 holds Turkish beside Greek; groups 8 and 10 Latin English and
// French beside Arabic and Hebrew, whose G2 is Arabic (read here as Latin).
SetChoice Lookup(CharacterDesignation designation) {
    const unsigned group = designation >> 3 & 0x0F;
    const unsigned option = designation & 7U;
    if (group < latinGroups.size()) return latinGroups[group][option];
    if (group == 6 && option == 6) return Latin(LatinSubset::turkish);
    if (group == 6 && option == 7) return greek;
    if (group == 8 && option == 0) return Latin(LatinSubset::english);
    if (group == 8 && option == 4) return Latin(LatinSubset::french);
    return none;
}

// A designation with no set of its own is read as group 0 with its option,
// and group 0's empty option 7 as the Latin set with no subset.
SetChoice SetsOf(CharacterDesignation designation) {
    const SetChoice choice = Lookup(designation);
    if (choice.defined) return choice;
    const SetChoice western = latinGroups[0][designation & 7U];
    return western.defined ? western : Latin(LatinSubset::none);
}

char32_t LatinG0(LatinSubset subset, std::uint8_t byte) {
    const auto& positions = tables::nationalPositions;
    const auto* found = std::find(positions.begin(), positions.end(), byte);
    if (found == positions.end()) return byte;
    const auto& row = tables::nationalSubsets[static_cast<std::size_t>(subset)];
    return row[static_cast<std::size_t>(found - positions.begin())];
}

char32_t CyrillicG0(CyrillicOption option, std::uint8_t byte) {
    const auto index = static_cast<std::size_t>(option);
    if (byte == 0x26) return tables::cyrillicAmpersand[index];
    if (byte < 0x40) return byte;
    return tables::cyrillicG0[index][byte - 0x40U];
}

// Table 42: the Greek letters in the order of ISO 8859-7's upper half, which
// Unicode's Greek block keeps, so that 0x40 to 0x7E is U+0390 onwards; 0x52,
// a hole in both, shows the numeral sign. Below 0x40 the set keeps the
// Latin characters but for its guillemets.
char32_t GreekG0(std::uint8_t byte) {
    if (byte == 0x3C) return U'«';
    if (byte == 0x3E) return U'»';
    if (byte < 0x40) return byte;
    if (byte == 0x52) return 0x0374;
    return 0x0390 + (byte - 0x40U);
}

bool IsPrintable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7F; }

struct LanguageCode {
    std::string_view code;
    CharacterDesignation designation;
};

// ISO 639-2 codes, bibliographic and terminology forms. Danish and Norwegian
// have no subset of their own: their pages are sent with the Swedish,
// Finnish and Hungarian option, which holds their å and Å, and place æ and
// ø with X/26, so those languages select that subset. Serbian in Latin
// letters goes with Croatian and Slovenian; Macedonian with the Serbian
// Cyrillic set, which holds its letters.
constexpr std::array<LanguageCode, 39> languageCodes = {{
    {"eng", 0x00}, {"deu", 0x01}, {"ger", 0x01}, {"swe", 0x02}, {"fin", 0x02}, {"hun", 0x02},
    {"dan", 0x02}, {"nor", 0x02}, {"nob", 0x02}, {"nno", 0x02}, {"ita", 0x03}, {"fra", 0x04},
    {"fre", 0x04}, {"por", 0x05}, {"spa", 0x05}, {"cat", 0x05}, {"glg", 0x05}, {"ces", 0x06},
    {"cze", 0x06}, {"slk", 0x06}, {"slo", 0x06}, {"pol", 0x08}, {"tur", 0x16}, {"srp", 0x1D},
    {"hrv", 0x1D}, {"scr", 0x1D}, {"slv", 0x1D}, {"bos", 0x1D}, {"ron", 0x1F}, {"rum", 0x1F},
    {"est", 0x22}, {"lav", 0x23}, {"lit", 0x23}, {"rus", 0x24}, {"bul", 0x24}, {"ukr", 0x25},
    {"mkd", 0x20}, {"ell", 0x37}, {"gre", 0x37},
}};

}  // namespace

char32_t G0Character(CharacterDesignation designation, std::uint8_t byte) {
    if (!IsPrintable(byte)) return U' ';
    // 0x7F is the solid block in every G0 set; the page layout draws it.
    if (byte == 0x7F) return 0x7F;
    const SetChoice sets = SetsOf(designation);
    if (sets.g0 == G0Set::cyrillic) return CyrillicG0(sets.cyrillic, byte);
    if (sets.g0 == G0Set::greek) return GreekG0(byte);
    return LatinG0(sets.subset, byte);
}

char32_t G2Character(CharacterDesignation designation, std::uint8_t byte) {
    if (!IsPrintable(byte)) return U' ';
    const auto& set =
        SetsOf(designation).g2 == G2Set::cyrillic ? tables::cyrillicG2 : tables::latinG2;
    return set[byte - 0x20U];
}

MarkedCharacter WithDiacritic(char32_t letter, int mark) {
    if (mark <= 0 || mark > 15) return {letter, 0};
    // A mark over a space is the mark standing alone, as G2 shows it.
    if (letter == U' ') return {tables::latinG2[0x40U + static_cast<unsigned>(mark) - 0x20U], 0};
    for (const tables::Composition& entry : tables::Compositions()) {
        if (entry.mark == mark && entry.letter == letter) return {entry.composed, 0};
    }
    return {letter, tables::combiningMarks[static_cast<std::size_t>(mark)]};
}

std::optional<CharacterDesignation> DesignationOfLanguage(std::string_view code) {
    if (code.size() != 3) return std::nullopt;
    std::string lower(code);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const LanguageCode& entry : languageCodes) {
        if (entry.code == lower) return entry.designation;
    }
    return std::nullopt;
}

CharacterDesignation PageDesignation(std::uint8_t headerOption,
                                     std::optional<CharacterDesignation> transmitted,
                                     std::optional<CharacterDesignation> languageDefault) {
    // The stream's designation chooses the group; the header's C12 to C14
    // choose within it, as a Level 1.5 decoder combines them. Where the
    // group has no set for the header's option, the designation stands whole.
    const std::optional<CharacterDesignation> group = transmitted ? transmitted : languageDefault;
    const unsigned groupBits = group ? (*group & 0x78U) : 0U;
    const auto combined = static_cast<CharacterDesignation>(groupBits | (headerOption & 7U));
    if (group && !Lookup(combined).defined && Lookup(*group).defined) return *group;
    return combined;
}

std::string SubsetName(CharacterDesignation designation) {
    static constexpr std::array<std::string_view, tables::latinSubsetCount> latinNames = {
        "Latin",
        "English",
        "German",
        "Swedish/Finnish/Hungarian",
        "Italian",
        "French",
        "Portuguese/Spanish",
        "Czech/Slovak",
        "Polish",
        "Turkish",
        "Serbian/Croatian/Slovenian",
        "Romanian",
        "Estonian",
        "Lettish/Lithuanian",
    };
    static constexpr std::array<std::string_view, 3> cyrillicNames = {
        "Cyrillic Serbian/Croatian", "Cyrillic Russian/Bulgarian", "Cyrillic Ukrainian"};
    const SetChoice sets = SetsOf(designation);
    if (sets.g0 == G0Set::greek) return "Greek";
    if (sets.g0 == G0Set::cyrillic) {
        return std::string(cyrillicNames[static_cast<std::size_t>(sets.cyrillic)]);
    }
    return std::string(latinNames[static_cast<std::size_t>(sets.subset)]);
}

}  // namespace ttx::tool
