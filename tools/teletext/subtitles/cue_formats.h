// The writer of each subtitle format behind WriteCues, and what they share:
// the time stamps and the eight colours of a teletext screen (ETS 300 706,
// 12.2).
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/teletext/subtitles/subtitle_cues.h"
#include "tools/teletext/text/json_writer.h"

namespace ttx::tool {

// Hours, minutes and seconds of two digits each (hours more past 99), then
// the separator and the milliseconds: 01:02:03,456.
std::string CueTimestamp(std::uint64_t ms, char fractionSeparator);

// The colour as a screen shows it, full intensity or none in each of red,
// green and blue: "#FFFF00" for yellow.
std::string_view ColourHex(Colour colour);

// The colour's name as a word: "yellow".
std::string_view ColourName(Colour colour);

// Each of the eight colours, in the order of their codes.
inline constexpr Colour allColours[] = {Colour::black,  Colour::red,  Colour::green,
                                        Colour::yellow, Colour::blue, Colour::magenta,
                                        Colour::cyan,   Colour::white};

// Each writes the part of a file that part says (WriteCuePart).
void WriteSrtCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part);
void WriteVttCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part);
void WriteAssCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part);
void WriteTtmlCues(std::ostream& out, std::span<const Cue> cues, const CueSource& source,
                   const CueWriteOptions& options, const CuePart& part);
void WriteJsonCues(std::ostream& out, std::span<const Cue> cues, const CueSource& source,
                   const CuePart& part);
// One line of a JSON cue, on one line: its row, text, double height and
// runs, for whatever else gives a cue's lines as JSON does.
void WriteJsonCueLine(JsonWriter& json, const CueLine& line);

// The closing tags of a TTML document after its last cue.
inline constexpr std::string_view ttmlClosing = "    </div>\n  </body>\n</tt>\n";

}  // namespace ttx::tool
