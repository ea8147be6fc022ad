// The character sets of a Level 1.5 decoder (ETS 300 706, 15): the G0 set
// with its national option subset, the G2 supplementary set that goes with
// it, and the letters that a diacritical mark of G2's column 4 makes. The
// tool shows pages with them where the module's own national tables do not
// serve: a stream that names no language, or one that selects no table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ttx::tool {

// The default G0 and G2 character set designation (ETS 300 706, table 32):
// bits 6 to 3 the group (0 Latin Western Europe, 1 Latin Central Europe,
// 2 Latin Southern Europe, 3 Latin South-eastern Europe, 4 Cyrillic, ...),
// bits 2 to 0 the national option C12 C13 C14, C12 the most significant.
using CharacterDesignation = std::uint8_t;

// The character that the G0 set and subset of a designation show for a byte
// 0x20 to 0x7F (a space for other bytes): the Latin set with the subsets of
// table 36, the three Cyrillic sets and the Greek one. A designation with no
// set of its own, and the Arabic and Hebrew ones, are read as group 0 with
// the same option (its option 7 as the Latin set with no subset). 0x7F, the
// solid block, is returned as 0x7F, which the page layout draws as a block.
char32_t G0Character(CharacterDesignation designation, std::uint8_t byte);

// The character of the G2 set that goes with the designation's G0 set, for a
// byte 0x20 to 0x7F: the Cyrillic G2 set with the Cyrillic G0 sets, the Latin
// one with every other (the Greek and Arabic G2 sets are read as Latin).
// Column 4, the diacritical marks, gives each mark's spacing form.
char32_t G2Character(CharacterDesignation designation, std::uint8_t byte);

// A letter with a diacritical mark: the precomposed character where Unicode
// has one (mark 0), else the letter followed by the combining mark.
struct MarkedCharacter {
    char32_t character = U' ';
    char32_t mark = 0;
};

// The letter with G2's diacritical mark 1 to 15 (0: none).
MarkedCharacter WithDiacritic(char32_t letter, int mark);

// The designation whose subset serves a language, by its ISO 639-2 code in
// either form and any case ("spa", "cat", "glg" and "por" give Portuguese
// and Spanish, "fin" and "hun" Swedish, "slk" Czech, ...); none for a code
// that no subset serves. Danish and Norwegian ("dan", "nor", "nob", "nno")
// have no subset of their own: their pages come with the Swedish/Finnish/
// Hungarian option (å, Å) and X/26 for æ and ø, so they select that one.
std::optional<CharacterDesignation> DesignationOfLanguage(std::string_view code);

// The designation a page is shown with: the group that the stream sent for
// it (X/28/0 format 1 or M/29/0), else the group of languageDefault, else
// group 0; with the national option of the page's own header. Where that
// group has no set for the header's option, the sent (or language's)
// designation is used whole, as a Level 1.5 decoder falls back to it.
CharacterDesignation PageDesignation(std::uint8_t headerOption,
                                     std::optional<CharacterDesignation> transmitted,
                                     std::optional<CharacterDesignation> languageDefault);

// The subset's name as -v says it: "Portuguese/Spanish", "Swedish/Finnish/Hungarian".
std::string SubsetName(CharacterDesignation designation);

}  // namespace ttx::tool
