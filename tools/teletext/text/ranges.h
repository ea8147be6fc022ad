// The ranges of the numbers a user names on the command line or in a URL,
// each named once so that every check and its message agree.
#pragma once

#include <cstdint>
#include <string>

namespace ttx::tool {

struct NumberRange {
    std::int64_t low;
    std::int64_t high;
    constexpr bool Holds(std::int64_t value) const { return value >= low && value <= high; }
};

// "100 to 899", for the messages that name a range.
inline std::string RangeText(NumberRange range) {
    return std::to_string(range.low) + " to " + std::to_string(range.high);
}

// A page a user names: magazine 1 to 8 and two decimal digits (ETS 300 706
// 3.1); pages with hex digits are never displayed as such.
inline constexpr NumberRange pageRange{100, 899};
// A PID that may carry teletext: 0x0000 to 0x0010 are kept for the tables
// and 0x1FFF is the null packet (ISO/IEC 13818-1 table 2-3).
inline constexpr NumberRange teletextPidRange{17, 0x1FFE};
// The module's national options as --option takes them: 1 to 14 select a
// national table, the others the identity table (charsets/char_table.h).
inline constexpr NumberRange nationalOptionRange{0, 15};

}  // namespace ttx::tool
