// The choice of a national option from an ISO 639-2 language code, as the host
// gives one for a channel.
#pragma once

#include "charsets/char_table.h"

namespace ttx {

// The national option for language, a NUL-terminated code such as "ger" or "FRA".
// The whole string must equal a known code, ignoring the case of A to Z only;
// any other string, and null, gives 0. Any thread.
NationalOption NationalOptionForLanguage(const char* language);

}  // namespace ttx
