// Rows of teletext packets decoded 32 bytes at a time with AVX2 byte
// shuffles (VPSHUFB), which look up each half of a 32-byte vector in the
// same sixteen-byte table: a byte's bit reversal and its Hamming 8/4 value
// (ETS 300 706, 8.2) are both put together from lookups of its two nibbles.
#include "teletext/nibble_tables.h"
#include "teletext/page_record.h"
#include "teletext/row_decoding.h"
#include "teletext/unit_decoding.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TELETEXT_WIDE_SHUFFLES 1
#endif

namespace ttx {
namespace {

using namespace nibbles;

#ifdef TELETEXT_WIDE_SHUFFLES

// A row as two runs of 32 bytes, at 0 and 8: the second writes bytes 8 to 31
// again, with the same values.
constexpr int runStarts[] = {0, rowColumns - 32};
constexpr int runCount = 2;

// The table in both halves, as each half looks up its own.
[[gnu::target("avx2")]] __m256i Load(const NibbleTable& table) {
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// The constants of a character row, loaded once for all rows of a packet
// (the mask from memory too, which the compiler would otherwise build again
// for each row); those of the rarer extension rows are loaded for each.
struct WideRows {
    __m256i low;
    __m256i high;
    __m256i nibble;

    [[gnu::target("avx2")]] static WideRows Loaded() {
        return {Load(reversedLow), Load(reversedHigh), Load(nibbleMask)};
    }

    [[gnu::target("avx2")]] void Characters(const std::uint8_t* bytes, std::uint8_t* row) const {
        // All runs are read before any is written, as in the plain form.
        __m256i runs[runCount];
        for (int run = 0; run < runCount; ++run) {
            const __m256i in =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + runStarts[run]));
            runs[run] = _mm256_or_si256(
                _mm256_shuffle_epi8(low, _mm256_and_si256(in, nibble)),
                _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble)));
        }
        for (int run = 0; run < runCount; ++run) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + runStarts[run]), runs[run]);
        }
    }

    [[gnu::target("avx2")]] void HammingValues(const std::uint8_t* bytes, std::uint8_t* row) const {
        __m256i runs[runCount];
        for (int run = 0; run < runCount; ++run) {
            const __m256i in =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + runStarts[run]));
            const __m256i lowNibbles = _mm256_and_si256(in, nibble);
            const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble);
            const __m256i data = _mm256_or_si256(_mm256_shuffle_epi8(Load(dataLow), lowNibbles),
                                                 _mm256_shuffle_epi8(Load(dataHigh), highNibbles));
            const __m256i syndrome =
                _mm256_xor_si256(_mm256_shuffle_epi8(Load(syndromeLow), lowNibbles),
                                 _mm256_shuffle_epi8(Load(syndromeHigh), highNibbles));
            const __m256i corrected =
                _mm256_xor_si256(data, _mm256_shuffle_epi8(Load(correction.flipped), syndrome));
            runs[run] = _mm256_or_si256(
                corrected, _mm256_shuffle_epi8(Load(correction.uncorrectable), syndrome));
        }
        for (int run = 0; run < runCount; ++run) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + runStarts[run]), runs[run]);
        }
    }
};

// A 32-bit Windows caller may enter with the stack aligned to 4 bytes only,
// and a vector that the compiler keeps on it needs 32: each function that
// holds vectors aligns its own frame.
[[gnu::target("avx2"), gnu::force_align_arg_pointer]] void WideCharacters(const std::uint8_t* bytes,
                                                                          std::uint8_t* row) {
    WideRows::Loaded().Characters(bytes, row);
}

[[gnu::target("avx2"), gnu::force_align_arg_pointer]] void WideHammingValues(
    const std::uint8_t* bytes, std::uint8_t* row) {
    WideRows::Loaded().HammingValues(bytes, row);
}

// The rows' constants stay in registers across the packet's units, and on
// the stack around each page header.
[[gnu::target("avx2"), gnu::force_align_arg_pointer]] void WideUnits(const std::uint8_t* unit,
                                                                     std::int32_t bytes,
                                                                     MagazineBuffer* magazines,
                                                                     PageHeaders& headers) {
    DecodeUnits(WideRows::Loaded(), unit, bytes, magazines, headers);
}

constexpr RowDecoding wide{WideCharacters, WideHammingValues, WideUnits};

bool ProcessorShufflesWide() {
    // Also before the runtime's own start-up has asked the processor. The
    // answer includes whether the system saves the 32-byte registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

const RowDecoding* WideRowDecoding() {
#ifdef TELETEXT_WIDE_SHUFFLES
    return ProcessorShufflesWide() ? &wide : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace ttx
