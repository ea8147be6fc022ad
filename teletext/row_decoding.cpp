// Rows of teletext packets (ETS 300 706) as DVB carries them (EN 300 472),
// in plain C++, and the choice between that and the shuffling form.
#include "teletext/row_decoding.h"

#include <cstring>

#include "teletext/hamming_tables.h"
#include "teletext/page_record.h"
#include "teletext/unit_decoding.h"

namespace ttx {
namespace {

// Each of eight bytes at once through bitReverseTable, computed: swapping
// the nibbles, then the bit pairs, then the bits of each pair. A few shifts
// and masks of a 64-bit word take the place of eight table lookups.
constexpr std::uint64_t ReverseEachByte(std::uint64_t bytes) {
    bytes = (bytes >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (bytes & 0x0F0F0F0F0F0F0F0Fu) << 4;
    bytes = (bytes >> 2 & 0x3333333333333333u) | (bytes & 0x3333333333333333u) << 2;
    bytes = (bytes >> 1 & 0x5555555555555555u) | (bytes & 0x5555555555555555u) << 1;
    return bytes;
}

// Every byte value, in every position of the word, as the table has it.
constexpr bool MatchesTable() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (int shift = 0; shift < 64; shift += 8) {
            const std::uint64_t reversed = ReverseEachByte(std::uint64_t{byte} << shift);
            if (reversed != std::uint64_t{bitReverseTable[byte]} << shift) return false;
        }
    }
    return true;
}
static_assert(MatchesTable());

// The seven data bits of each byte after reversal; the odd-parity bit is
// dropped unchecked.
constexpr std::uint64_t dataBits = 0x7F7F7F7F7F7F7F7Fu;

// The plain rows, for the plain form's own entries and its walk.
struct PlainRows {
    static void Characters(const std::uint8_t* bytes, std::uint8_t* row) {
        // All 40 bytes are read before any is written, which spares the
        // compiler a test for rows that overlap the record.
        std::uint64_t words[rowColumns / 8];
        static_assert(sizeof words == rowColumns);
        std::memcpy(words, bytes, sizeof words);
        for (std::uint64_t& word : words) word = ReverseEachByte(word) & dataBits;
        std::memcpy(row, words, sizeof words);
    }

    static void HammingValues(const std::uint8_t* bytes, std::uint8_t* row) {
        for (int column = 0; column < rowColumns; ++column)
            row[column] = HammingOfCarried(bytes[column]);
    }
};

void StoreUnits(const std::uint8_t* unit, std::int32_t bytes, MagazineBuffer* magazines,
                PageHeaders& headers) {
    DecodeUnits(PlainRows{}, unit, bytes, magazines, headers);
}

constexpr RowDecoding plain{PlainRows::Characters, PlainRows::HammingValues, StoreUnits};

}  // namespace

const RowDecoding& PlainRowDecoding() { return plain; }

// Asked again at each call, which is once for each decoder, rather than kept
// in a function-local static: the first use of such a static makes the static
// C++ runtime of the Windows DLL create a lock that it never frees, one for
// every load of the module. The processor's answer is kept by the runtime.
const RowDecoding& FastestRowDecoding() {
    if (const RowDecoding* wide = WideRowDecoding()) return *wide;
    if (const RowDecoding* shuffled = ShuffledRowDecoding()) return *shuffled;
    return plain;
}

}  // namespace ttx
