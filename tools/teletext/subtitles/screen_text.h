// A subtitle line as a viewer reads it on screen (ETS 300 706 12.2): every
// spacing attribute (colour, mosaic, size, box, ...) occupies a character
// cell and shows as a space, and the blanks around the text are not part
// of it.
#pragma once

#include <string>
#include <vector>

#include "teletext/subtitle_text.h"

namespace ttx::tool {

// The lines of a text in UTF-8, trimmed; lines with nothing to read are left
// out. The module's national tables already give spaces for control codes;
// its identity table (a language it has no table for) leaves them U+0000 to
// U+001F, and those become spaces here. english: the channel's language is
// English, which the module has no table for, so its identity table left
// the English subset's positions (0x5F '#', 0x23 '£', ...) as ASCII.
std::vector<std::string> ScreenLines(const SubtitleText& text, bool english);

}  // namespace ttx::tool
