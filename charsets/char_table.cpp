// Hands out the character tables from one block that outlives the module: the
// host may keep a table's address after it has unloaded the module, so the
// tables cannot stay in the module's own constant data.
#include "charsets/char_table.h"

#include <new>

#include "charsets/national_tables.h"
#include "platform/module.h"

namespace ttx {
namespace {

static_assert(sizeof(CharTable) == 512, "the host reads a table as 256 packed 16-bit units");

// Copies every table into a process-lifetime block once, on the first call. The
// function-local static makes concurrent first callers wait until the copy is
// complete, so nobody sees a partly filled table. Each load of the module
// leaves one block behind on purpose. Without a block, the module's constant
// tables are the best that can be had.
const CharTableSet& HandedOutTables() {
    static const CharTableSet* const tables = []() -> const CharTableSet* {
        void* block = platform::ProcessLifetimeAllocate(sizeof(CharTableSet));
        if (block == nullptr) {
            return &charTableContents;
        }
        return new (block) CharTableSet(charTableContents);
    }();
    return *tables;
}

}  // namespace

const CharTable* CharTableFor(NationalOption option) {
    return &HandedOutTables()[CharTableIndex(option)];
}

}  // namespace ttx
