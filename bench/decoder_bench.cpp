// The decoder's inner paths on one core: DecodePacket over a realistic stream
// (eight magazines, headers, rows 1 to 25, extension rows, stuffing), each
// form of row decoding walking the same units, the same walk for page
// headers alone, the page store with 2000 pages, rendering, and subtitle
// extraction of an unchanged page. Heap allocations per record are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/decoder_stream.h"
#include "charsets/char_table.h"
#include "intake/host_interface.h"
#include "parser/teletext_parser.h"
#include "platform/module.h"
#include "platform/posix/stand_in_window.h"
#include "teletext/pes_layout.h"
#include "teletext/row_decoding.h"
#include "teletext/unit_decoding.h"
#include "teletext/unit_walk.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

// Every C++ allocation of the process is counted too. GCC takes the free()
// of a replaced operator delete for a mismatch; here it is the pair's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t bytes) {
    ++allocations;
    if (void* block = std::malloc(bytes)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using namespace ttx;

bool CountAllocation(std::size_t) {
    ++allocations;
    return false;
}

// Module-wide values for the benchmarks' parsers: no data reaches them
// through the host, and no host window answers them.
ModuleValues& BenchValues() {
    static ModuleValues values{nullptr};
    return values;
}

// A parser that lets the benchmarks reach its worker-side operations.
class BenchParser : public TeletextParser {
  public:
    BenchParser() : TeletextParser(BenchValues()) {}
    using TeletextParser::EmitSubtitle;
    using TeletextParser::FindPage;
    using TeletextParser::StorePage;
};

enum class Notify { window, nowhere, off };

void Decode(benchmark::State& state, Notify notify) {
    const bench::DecoderStream& stream = bench::TheDecoderStream();
    platform::StandInWindowThread window(
        [](std::uint32_t, platform::MessageParam, platform::MessageParam) { return 0; });
    BenchParser parser;
    parser.SetPageCharset(CharTableFor(5));
    // A handle that names no window: pages are stored, the post fails at once.
    constexpr platform::WindowHandle nowhere = 0xFFFF;
    if (notify != Notify::off) {
        parser.SetNotification(notify == Notify::window ? window.Handle() : nowhere, 0x8001);
    }
    parser.SetChannel(0x100, 888, "ger");
    for (const auto& record : stream.records) {
        parser.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), 0);
    }

    const std::int64_t before = allocations.load();
    platform::SetAllocationFailureHook(&CountAllocation);
    for (auto _ : state) {
        for (const auto& record : stream.records) {
            parser.DecodePacket(record.data(), static_cast<std::int32_t>(record.size()), 0);
        }
    }
    platform::SetAllocationFailureHook(nullptr);
    const auto records =
        static_cast<double>(state.iterations()) * static_cast<double>(stream.records.size());
    state.counters["allocsPerRecord"] = static_cast<double>(allocations.load() - before) / records;
    state.counters["units/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * stream.units), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * stream.bytes);
    parser.CloseFilter();
}

// Pages stored, and each notification posted to a window thread that wakes.
void BenchDecodePacket(benchmark::State& state) { Decode(state, Notify::window); }
BENCHMARK(BenchDecodePacket);

// Pages stored, notifications posted to no window: the decoder and the store.
void BenchDecodePacketStoreOnly(benchmark::State& state) { Decode(state, Notify::nowhere); }
BENCHMARK(BenchDecodePacketStoreOnly);

// No notification window: nothing stored, the decoder alone.
void BenchDecodePacketNoStore(benchmark::State& state) { Decode(state, Notify::off); }
BENCHMARK(BenchDecodePacketNoStore);

// Each form of row decoding walking the stream's data units into magazine
// buffers, with every header taken to open a page and no page completed:
// the rows and addresses alone, for comparing the forms on one processor.
void BenchDecodeUnits(benchmark::State& state, const RowDecoding* decoding) {
    if (decoding == nullptr) {
        state.SkipWithError("this processor cannot run the form");
        return;
    }
    class OpenEvery final : public PageHeaders {
      public:
        bool HeaderArrived(const std::uint8_t*, int) override { return true; }
    };
    const bench::DecoderStream& stream = bench::TheDecoderStream();
    std::vector<MagazineBuffer> magazines(magazineCount);
    OpenEvery headers;
    for (auto _ : state) {
        for (const auto& record : stream.records) {
            const std::int32_t offset = pes::DataUnitsOffset(record[pes::headerLengthOffset]);
            const auto bytes = static_cast<std::int32_t>(record.size()) - offset;
            decoding->units(record.data() + offset, bytes, magazines.data(), headers);
        }
        benchmark::DoNotOptimize(magazines.data());
        benchmark::ClobberMemory();
    }
    state.counters["units/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * stream.units), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BenchDecodeUnits, plain, &PlainRowDecoding());
BENCHMARK_CAPTURE(BenchDecodeUnits, ssse3, ShuffledRowDecoding());
BENCHMARK_CAPTURE(BenchDecodeUnits, avx2, WideRowDecoding());

// The same walk of every record with a sink of page headers alone, as the
// tool's foresight of completions and its header scan take it.
void BenchWalkHeaders(benchmark::State& state) {
    class Headers final : public HeaderSink {
      public:
        void Header(PacketAddress address, const std::uint8_t*) { ++seen[address.magazine]; }
        std::int64_t seen[magazineCount] = {};
    };
    const bench::DecoderStream& stream = bench::TheDecoderStream();
    Headers headers;
    for (auto _ : state) {
        for (const auto& record : stream.records) WalkPes(record, true, headers);
        benchmark::DoNotOptimize(headers.seen);
    }
    state.counters["units/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * stream.units), benchmark::Counter::kIsRate);
}
BENCHMARK(BenchWalkHeaders);

// A parser holding 2000 pages, page 100 subpage 0 first and 499 subpage 2 last.
class StoreFixture : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State&) override {
        parser.SetPageCharset(CharTableFor(5));
        parser.SetChannel(0x100, 0, "ger");
        buffer = {};
        std::memset(buffer.rowPresent, 1, sizeof buffer.rowPresent);
        std::memset(buffer.record.rows, 'A', sizeof buffer.record.rows);
        for (int n = 0; n < 2000; ++n) {
            buffer.record.pageNumber = static_cast<std::uint16_t>(100 + n % 800);
            buffer.record.subpageNumber = static_cast<std::uint16_t>(n / 800);
            parser.StorePage(buffer);
        }
    }
    void TearDown(benchmark::State&) override { parser.CloseFilter(); }

    BenchParser parser;
    MagazineBuffer buffer;
};

BENCHMARK_F(StoreFixture, StorePageReplacingTheLast)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parser.StorePage(buffer));
}

// One thread alone: the lookup needs no lock here.
BENCHMARK_F(StoreFixture, FindPageLast)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parser.FindPage(499, 2));
}

BENCHMARK_F(StoreFixture, FindPageMissing)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parser.FindPage(555, 9));
}

BENCHMARK_F(StoreFixture, RenderPageFirst)(benchmark::State& state) {
    std::uint16_t cells[1200];
    for (auto _ : state) benchmark::DoNotOptimize(parser.RenderPage(100, 0, cells));
}

BENCHMARK_F(StoreFixture, RenderPageLast)(benchmark::State& state) {
    std::uint16_t cells[1200];
    for (auto _ : state) benchmark::DoNotOptimize(parser.RenderPage(499, 2, cells));
}

BENCHMARK_F(StoreFixture, RenderPageMissing)(benchmark::State& state) {
    std::uint16_t cells[1200];
    for (auto _ : state) benchmark::DoNotOptimize(parser.RenderPage(555, 9, cells));
}

void BenchEmitSubtitleUnchanged(benchmark::State& state) {
    BenchParser parser;
    parser.SetChannel(0x100, 888, "ger");
    MagazineBuffer page{};
    page.record.pageNumber = 888;
    std::memcpy(page.record.rows[22], "\x0D\x0B\x0BSubtitle text on row 22     \x0A\x0A", 34);
    parser.EmitSubtitle(page);
    for (auto _ : state) parser.EmitSubtitle(page);
    parser.CloseFilter();
}
BENCHMARK(BenchEmitSubtitleUnchanged);

}  // namespace

BENCHMARK_MAIN();
