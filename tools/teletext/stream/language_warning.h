// The warning for a --language that selects no page table: the module then
// plays the channel with the identity table, and the text may come out with
// the wrong letters.
#pragma once

#include <string>

namespace ttx::tool {

// The three-letter codes that select a page table, asked of the selection
// itself so that the list never falls behind it; English first, whose table
// is the identity one.
std::string KnownLanguageCodes();

// The warning for a --language given without --option, empty when the
// language selects a page table or is English.
std::string UnknownLanguageWarning(const std::string& language);

}  // namespace ttx::tool
