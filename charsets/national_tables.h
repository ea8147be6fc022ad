// The contents of the character tables: the identity table and the thirteen
// national tables, and which of them each national option selects.
#pragma once

#include <array>
#include <cstddef>

#include "charsets/char_table.h"

namespace ttx {

// One identity table and thirteen national ones: options 1 and 12 share a table.
inline constexpr std::size_t charTableCount = 14;
using CharTableSet = std::array<CharTable, charTableCount>;

// Every table, as constant data of the module; it goes away when the module is
// unloaded, so CharTableFor hands out copies that outlive it.
extern const CharTableSet charTableContents;

// The index in a CharTableSet of the table that option selects; 0, the identity
// table, for options outside 1 to 14.
std::size_t CharTableIndex(NationalOption option);

}  // namespace ttx
