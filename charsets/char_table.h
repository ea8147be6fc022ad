// The character tables that turn teletext bytes into UTF-16 code units, and
// their choice by national option. The national tables depart from the national
// option subsets of ETS 300 706 on purpose.
#pragma once

#include <array>
#include <cstdint>

namespace ttx {

// Entry n is the UTF-16 code unit shown for byte n. The host receives pointers
// to these tables, so the layout is 256 consecutive 16-bit units.
using CharTable = std::array<std::uint16_t, 256>;

// 1 to 14 select a national table; every other value selects the identity table.
using NationalOption = std::int32_t;

// The table for option, never null. A table never changes and stays valid until
// the process ends, also after the module has been unloaded, so the host may keep
// it. Every call for an option gives the same pointer; options 1 and 12 share one
// table, and all options outside 1 to 14 share the identity table. Any thread.
const CharTable* CharTableFor(NationalOption option);

}  // namespace ttx
