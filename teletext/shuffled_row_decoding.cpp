// Rows of teletext packets decoded 16 bytes at a time with SSSE3 byte
// shuffles (PSHUFB), each a lookup of sixteen bytes in a table of sixteen:
// a byte's bit reversal and its Hamming 8/4 value (ETS 300 706, 8.2) are
// both put together from lookups of its two nibbles.
#include "teletext/nibble_tables.h"
#include "teletext/page_record.h"
#include "teletext/row_decoding.h"
#include "teletext/unit_decoding.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define TELETEXT_SHUFFLES 1
#endif

namespace ttx {
namespace {

using namespace nibbles;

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
        return {Load(reversedLow), Load(reversedHigh), Load(nibbleMask)};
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
                                                                          std::int32_t bytes,
                                                                          MagazineBuffer* magazines,
                                                                          PageHeaders& headers) {
    DecodeUnits(ShuffledRows::Loaded(), unit, bytes, magazines, headers);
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
    return ProcessorShuffles() ? &shuffled : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace ttx
