// The contents of the character tables, built at compile time: a national table
// is ASCII with its option's substitutions below 0x80 and a Windows code page
// above. The substitutions differ from the national option subsets of
// ETS 300 706 on purpose (option 5 keeps 0x40 and 0x60, option 4 has U+00FC at
// 0x5D, option 8 the capital U+0049 at 0x7D, option 11 keeps 0x5D, and several
// options use unaccented ASCII letters), and options 1 and 12 take windows-1252
// rather than windows-1250: keep them as they are.
#include "charsets/national_tables.h"

#include "charsets/code_pages.h"

namespace ttx {
namespace {

// clang-format off
// The positions that a Latin national option may substitute; each LatinRow
// below lists its code units in the same order and the same shape.
constexpr std::array<std::uint8_t, 13> latinPositions = {
    0x23,   0x24,   0x40,   0x5B,   0x5C,   0x5D,   0x5E,
    0x5F,   0x60,   0x7B,   0x7C,   0x7D,   0x7E,
};

// Marks a position that keeps its ASCII character.
constexpr std::uint16_t keep = 0;

using LatinRow = std::array<std::uint16_t, latinPositions.size()>;

constexpr LatinRow czechSlovak = {
    keep,  0x00FB, 0x00F3, 0x0074, 0x007A, 0x0079, 0x00ED,
    0x0072, 0x00E9, 0x00E1, 0x00EA, 0x00FA, 0x0073,
};
constexpr LatinRow danish = {
    keep,  keep,  0x00C9, 0x00C6, 0x00D8, 0x00C5, 0x00DC,
    keep,  0x00E9, 0x00E6, 0x00F8, 0x00E5, 0x00FC,
};
constexpr LatinRow estonian = {
    keep,  0x014C, 0x0053, 0x00C4, 0x00D5, 0x005A, 0x0055,
    0x00D6, 0x0073, 0x00E4, 0x00F6, 0x007A, 0x00FC,
};
constexpr LatinRow french = {
    0x00E9, 0x00EF, 0x00E0, 0x00EB, 0x00EA, 0x00FC, 0x00EE,
    keep,  0x00E8, 0x00E2, 0x00F4, 0x00FB, 0x00E7,
};
constexpr LatinRow german = {
    keep,  keep,  keep,  0x00C4, 0x00D6, 0x00DC, keep,
    keep,  keep,  0x00E4, 0x00F6, 0x00FC, 0x00DF,
};
constexpr LatinRow italian = {
    keep,  keep,  0x00E9, keep,  0x00E7, keep,  keep,
    keep,  0x00F9, 0x00E0, 0x00F2, 0x00E8, 0x00EC,
};
constexpr LatinRow lithuanian = {
    keep,  keep,  0x0053, 0x0065, 0x0065, 0x005A, 0x0063,
    0x0075, 0x0073, 0x0061, 0x0075, 0x007A, 0x0069,
};
constexpr LatinRow polish = {
    keep,  0x0144, 0x0061, 0x005A, 0x0053, 0x004C, 0x0063,
    0x006F, 0x0065, 0x007A, 0x0073, 0x0049, 0x007A,
};
constexpr LatinRow portuguese = {
    0x0063, keep,  0x0069, 0x00E1, 0x00E9, 0x00ED, 0x00F3,
    0x00FA, keep,  0x00FC, 0x006E, 0x00E9, 0x00E0,
};
constexpr LatinRow romanian = {
    keep,  keep,  0x0054, 0x00C2, 0x0041, 0x00C4, 0x00CE,
    0x0069, 0x0074, 0x00E2, 0x0073, 0x00E4, 0x00EE,
};
constexpr LatinRow swedish = {
    keep,  keep,  0x00C9, 0x00C4, 0x00D6, 0x00C5, 0x00DC,
    keep,  0x00E9, 0x00E4, 0x00F6, 0x00E5, 0x00FC,
};
constexpr LatinRow turkish = {
    0x0054, 0x0067, 0x0049, 0x0053, 0x004F, 0x0043, 0x0055,
    0x0047, 0x0069, 0x0073, 0x006F, 0x0063, 0x0075,
};

// The Russian option substitutes 0x26 and 0x40 to 0x7E except 0x5D.
constexpr std::uint8_t russianSingleByte = 0x26;
constexpr std::uint16_t russianSingleUnit = 0x044B;
constexpr std::uint8_t russianFirstByte = 0x40;
constexpr std::array<std::uint16_t, 0x7F - 0x40> russianFrom0x40 = {
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // 0x40
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // 0x48
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // 0x50
    0x042C, 0x042A, 0x0417, 0x0428, 0x042D, keep,  0x0427, 0x042B,  // 0x58
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // 0x60
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // 0x68
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // 0x70
    0x044C, 0x044A, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447,          // 0x78
};
// clang-format on

constexpr CharTable IdentityTable() {
    CharTable table{};
    for (std::size_t n = 0; n < table.size(); ++n) {
        table[n] = static_cast<std::uint16_t>(n);
    }
    return table;
}

// A national table before substitution: control bytes show as spaces, 0x20 to
// 0x7F as ASCII, and the upper half as the option's code page.
constexpr CharTable BaseTable(const CodePageUpperHalf& upperHalf) {
    CharTable table{};
    for (std::size_t n = 0; n < 0x20; ++n) {
        table[n] = 0x0020;
    }
    for (std::size_t n = 0x20; n < 0x80; ++n) {
        table[n] = static_cast<std::uint16_t>(n);
    }
    for (std::size_t n = 0; n < upperHalf.size(); ++n) {
        table[0x80 + n] = upperHalf[n];
    }
    return table;
}

constexpr CharTable LatinTable(const LatinRow& row, const CodePageUpperHalf& upperHalf) {
    CharTable table = BaseTable(upperHalf);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] != keep) {
            table[latinPositions[i]] = row[i];
        }
    }
    return table;
}

constexpr CharTable RussianTable() {
    CharTable table = BaseTable(windows1251UpperHalf);
    table[russianSingleByte] = russianSingleUnit;
    for (std::size_t i = 0; i < russianFrom0x40.size(); ++i) {
        if (russianFrom0x40[i] != keep) {
            table[russianFirstByte + i] = russianFrom0x40[i];
        }
    }
    return table;
}

// The index in charTableContents for each option 0 to 14; option 12 reuses
// option 1's table, so options 13 and 14 sit one place lower.
constexpr std::array<std::size_t, 15> indexOfOption = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 12, 13,
};

}  // namespace

constexpr CharTableSet charTableContents = {
    IdentityTable(),
    LatinTable(czechSlovak, windows1252UpperHalf),  // options 1 and 12
    LatinTable(danish, windows1252UpperHalf),       // option 2
    LatinTable(estonian, windows1257UpperHalf),     // option 3
    LatinTable(french, windows1252UpperHalf),       // option 4
    LatinTable(german, windows1252UpperHalf),       // option 5
    LatinTable(italian, windows1252UpperHalf),      // option 6
    LatinTable(lithuanian, windows1257UpperHalf),   // option 7
    LatinTable(polish, windows1250UpperHalf),       // option 8
    LatinTable(portuguese, windows1252UpperHalf),   // option 9
    LatinTable(romanian, windows1250UpperHalf),     // option 10
    RussianTable(),                                 // option 11
    LatinTable(swedish, windows1252UpperHalf),      // option 13
    LatinTable(turkish, windows1254UpperHalf),      // option 14
};

std::size_t CharTableIndex(NationalOption option) {
    if (option < 0 || static_cast<std::size_t>(option) >= indexOfOption.size()) {
        return 0;
    }
    return indexOfOption[static_cast<std::size_t>(option)];
}

}  // namespace ttx
