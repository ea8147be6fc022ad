// Rows of teletext packets decoded 16 bytes at a time with SSSE3 byte
// shuffles (PSHUFB), each a lookup of sixteen bytes in a table of sixteen.
// A byte's bit reversal, and its Hamming 8/4 value with single-bit
// correction (ETS 300 706, 8.2), are both put together from lookups of its
// two nibbles; the tables below are derived from the decoder's byte tables,
// and the derivation is proved against them for every byte at compile time.
#include <array>

#include "teletext/hamming_tables.h"
#include "teletext/page_record.h"
#include "teletext/row_decoding.h"
#include "teletext/unit_decoding.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define TELETEXT_SHUFFLES 1
#endif

namespace ttx {
namespace {

using NibbleTable = std::array<std::uint8_t, 16>;

// The character of a byte: its reversed low nibble gives the high bits, its
// reversed high nibble the low bits, without the parity bit.
constexpr NibbleTable ReversedNibbles(int shift) {
    NibbleTable table{};
    for (unsigned nibble = 0; nibble < 16; ++nibble) {
        table[nibble] = static_cast<std::uint8_t>(bitReverseTable[nibble << shift] & 0x7F);
    }
    return table;
}
constexpr NibbleTable reversedLow = ReversedNibbles(0);
constexpr NibbleTable reversedHigh = ReversedNibbles(4);

// The Hamming 8/4 value of a byte as carried, whose bit 0 is the code's b8:
// its data bits D1 to D4 sit at bits 6, 4, 2 and 0. The four parity tests
// of the code (over b1 b2 b6 b8, b2 b3 b4 b8, b2 b4 b5 b6, and all eight
// bits) are each odd for a good byte, and each is the exclusive or of a
// test of either nibble: the syndrome.
constexpr std::uint8_t parityGroups[] = {0xC5, 0x71, 0x5C, 0xFF};

constexpr std::uint8_t DataBits(unsigned byte) {
    return static_cast<std::uint8_t>((byte >> 6 & 1) | (byte >> 3 & 2) | (byte & 4) |
                                     (byte << 3 & 8));
}

constexpr std::uint8_t Syndrome(unsigned byte) {
    unsigned syndrome = 0;
    for (unsigned test = 0; test < 4; ++test) {
        unsigned bits = byte & parityGroups[test];
        bits ^= bits >> 4;
        bits ^= bits >> 2;
        bits ^= bits >> 1;
        syndrome |= (bits & 1) << test;
    }
    return static_cast<std::uint8_t>(syndrome);
}

constexpr NibbleTable NibbleParts(int shift, std::uint8_t (*part)(unsigned)) {
    NibbleTable table{};
    for (unsigned nibble = 0; nibble < 16; ++nibble) table[nibble] = part(nibble << shift);
    return table;
}
constexpr NibbleTable dataLow = NibbleParts(0, DataBits);
constexpr NibbleTable dataHigh = NibbleParts(4, DataBits);
constexpr NibbleTable syndromeLow = NibbleParts(0, Syndrome);
constexpr NibbleTable syndromeHigh = NibbleParts(4, Syndrome);

// What a syndrome does to the data bits: the bits that a single error
// flipped, taken from the first byte with that syndrome; or, where every
// byte with it is uncorrectable, all four bits set, as the table gives 0x0F.
struct Correction {
    NibbleTable flipped;
    NibbleTable uncorrectable;
};

constexpr Correction MakeCorrection() {
    Correction correction{};
    for (unsigned syndrome = 0; syndrome < 16; ++syndrome) {
        bool anyCorrectable = false;
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (Syndrome(byte) != syndrome || carriedHammingTable[byte] == 0x0F) continue;
            if (!anyCorrectable) {
                correction.flipped[syndrome] =
                    static_cast<std::uint8_t>(carriedHammingTable[byte] ^ DataBits(byte));
            }
            anyCorrectable = true;
        }
        correction.uncorrectable[syndrome] = anyCorrectable ? 0 : 0x0F;
    }
    return correction;
}
constexpr Correction correction = MakeCorrection();

// Every byte, put together from its nibbles, as the decoder's tables have it.
constexpr bool NibblesMatchTables() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned low = byte & 0x0F, high = byte >> 4;
        if ((reversedLow[low] | reversedHigh[high]) != (bitReverseTable[byte] & 0x7F)) return false;
        const unsigned syndrome = syndromeLow[low] ^ syndromeHigh[high];
        const unsigned value = ((dataLow[low] | dataHigh[high]) ^ correction.flipped[syndrome]) |
                               correction.uncorrectable[syndrome];
        if (value != carriedHammingTable[byte]) return false;
    }
    return true;
}
static_assert(NibblesMatchTables());

#ifdef TELETEXT_SHUFFLES

// A row as three runs of 16 bytes, at 0, 16 and 24: the last run writes the
// second's final 8 bytes again, with the same values.
constexpr int runStarts[] = {0, 16, rowColumns - 16};
constexpr int runCount = 3;

[[gnu::target("ssse3")]] __m128i Load(const NibbleTable& table) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// The constants of a character row, loaded once for all rows of a packet;
// those of the rarer extension rows are loaded for each.
struct ShuffledRows {
    __m128i low;
    __m128i high;
    __m128i nibble;

    [[gnu::target("ssse3")]] static ShuffledRows Loaded() {
        return {Load(reversedLow), Load(reversedHigh), _mm_set1_epi8(0x0F)};
    }

    [[gnu::target("ssse3")]] void Characters(const std::uint8_t* bytes, std::uint8_t* row) const {
        // All runs are read before any is written, as in the plain form.
        __m128i runs[runCount];
        for (int run = 0; run < runCount; ++run) {
            const __m128i in =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + runStarts[run]));
            runs[run] =
                _mm_or_si128(_mm_shuffle_epi8(low, _mm_and_si128(in, nibble)),
                             _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(in, 4), nibble)));
        }
        for (int run = 0; run < runCount; ++run) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + runStarts[run]), runs[run]);
        }
    }

    [[gnu::target("ssse3")]] void HammingValues(const std::uint8_t* bytes,
                                                std::uint8_t* row) const {
        __m128i runs[runCount];
        for (int run = 0; run < runCount; ++run) {
            const __m128i in =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + runStarts[run]));
            const __m128i lowNibbles = _mm_and_si128(in, nibble);
            const __m128i highNibbles = _mm_and_si128(_mm_srli_epi16(in, 4), nibble);
            const __m128i data = _mm_or_si128(_mm_shuffle_epi8(Load(dataLow), lowNibbles),
                                              _mm_shuffle_epi8(Load(dataHigh), highNibbles));
            const __m128i syndrome =
                _mm_xor_si128(_mm_shuffle_epi8(Load(syndromeLow), lowNibbles),
                              _mm_shuffle_epi8(Load(syndromeHigh), highNibbles));
            const __m128i corrected =
                _mm_xor_si128(data, _mm_shuffle_epi8(Load(correction.flipped), syndrome));
            runs[run] =
                _mm_or_si128(corrected, _mm_shuffle_epi8(Load(correction.uncorrectable), syndrome));
        }
        for (int run = 0; run < runCount; ++run) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + runStarts[run]), runs[run]);
        }
    }
};

// A 32-bit Windows caller may enter with the stack aligned to 4 bytes only,
// and a vector that the compiler keeps on it needs 16: each function that
// holds vectors aligns its own frame.
[[gnu::target("ssse3"), gnu::force_align_arg_pointer]] void ShuffledCharacters(
    const std::uint8_t* bytes, std::uint8_t* row) {
    ShuffledRows::Loaded().Characters(bytes, row);
}

[[gnu::target("ssse3"), gnu::force_align_arg_pointer]] void ShuffledHammingValues(
    const std::uint8_t* bytes, std::uint8_t* row) {
    ShuffledRows::Loaded().HammingValues(bytes, row);
}

// The rows' constants stay in registers across the packet's units, and on
// the stack around each page header.
[[gnu::target("ssse3"), gnu::force_align_arg_pointer]] void ShuffledUnits(const std::uint8_t* unit,
                                                                          std::int32_t units,
                                                                          MagazineBuffer* magazines,
                                                                          PageHeaders& headers) {
    DecodeUnits(ShuffledRows::Loaded(), unit, units, magazines, headers);
}

constexpr RowDecoding shuffled{ShuffledCharacters, ShuffledHammingValues, ShuffledUnits};

bool ProcessorShuffles() {
    // Also before the runtime's own start-up has asked the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

#endif

}  // namespace

const RowDecoding* ShuffledRowDecoding() {
#ifdef TELETEXT_SHUFFLES
    static const bool shuffles = ProcessorShuffles();
    return shuffles ? &shuffled : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace ttx
