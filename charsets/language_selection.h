// The choice of a national option from an ISO 639-2 language code, as the host
// gives one for a channel.
#pragma once

#include "charsets/char_table.h"

namespace ttx {

// The national option for language, a NUL-terminated code such as "ger" or "FRA".
// The whole string must equal a known code, ignoring the case of A to Z only;
// any other string, and null, gives 0. Any thread.
NationalOption NationalOptionForLanguage(const char* language);

// Whether language is English, "eng" in any ASCII case as the codes above
// match. English has no table of its own: option 0, the identity table,
// leaves its letters at their ASCII positions. False for null. Any thread.
bool IsEnglishLanguage(const char* language);

}  // namespace ttx
