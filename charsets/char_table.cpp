// Hands out the character tables from one block that outlives the module: the
// host may keep a table's address after it has unloaded the module, so the
// tables cannot stay in the module's own constant data.
#include "charsets/char_table.h"

#include <atomic>
#include <new>

#include "charsets/national_tables.h"
#include "platform/module.h"

namespace ttx {
namespace {

static_assert(sizeof(CharTable) == 512, "the host reads a table as 256 packed 16-bit units");

// The tables handed out, once the first call has placed them.
constinit std::atomic<const CharTableSet*> handedOut{nullptr};

// Copies every table into a process-lifetime block on the first call. Each
// load of the module leaves one block behind on purpose. The block is
// published only once its copy is complete, so nobody sees a partly filled
// table; of concurrent first callers the first to publish wins and the others
// give their copies back. Without a block, the module's constant tables are
// the best that can be had. Not a function-local static: its first use would
// make the static C++ runtime of the Windows DLL create a lock that it never
// frees, one for every load.
const CharTableSet& HandedOutTables() {
    if (const CharTableSet* tables = handedOut.load(std::memory_order_acquire)) return *tables;
    void* block = platform::ProcessLifetimeAllocate(sizeof(CharTableSet));
    const CharTableSet* made =
        block == nullptr ? &charTableContents : new (block) CharTableSet(charTableContents);
    const CharTableSet* first = nullptr;
    if (handedOut.compare_exchange_strong(first, made, std::memory_order_acq_rel)) return *made;
    if (block != nullptr) platform::ProcessLifetimeRelease(block);
    return *first;
}

}  // namespace

const CharTable* CharTableFor(NationalOption option) {
    return &HandedOutTables()[CharTableIndex(option)];
}

}  // namespace ttx
