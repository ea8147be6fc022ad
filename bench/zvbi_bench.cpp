// libzvbi on the packets that decoder_bench gives DecodePacket, on one core:
// data units per second through its PES demultiplexer alone and through the
// demultiplexer and its page decoder.
#include <benchmark/benchmark.h>

#include "bench/decoder_stream.h"
#include "bench/zvbi_decoder.h"

namespace {

void Decode(benchmark::State& state, bool decodePages) {
    const ttx::bench::DecoderStream& stream = ttx::bench::TheDecoderStream();
    ttx::bench::ZvbiDecoder zvbi(decodePages);
    for (const auto& record : stream.records) zvbi.Feed(record);
    const std::int64_t pagesBefore = zvbi.Pages();
    for (auto _ : state) {
        for (const auto& record : stream.records) zvbi.Feed(record);
    }
    state.counters["units/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * stream.units), benchmark::Counter::kIsRate);
    state.counters["pagesPerPass"] =
        static_cast<double>(zvbi.Pages() - pagesBefore) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * stream.bytes);
}

// vbi_dvb_demux_feed and vbi_decode: the work that DecodePacket does.
void BenchZvbiDecode(benchmark::State& state) { Decode(state, true); }
BENCHMARK(BenchZvbiDecode);

// vbi_dvb_demux_feed alone: PES into sliced lines.
void BenchZvbiDemuxOnly(benchmark::State& state) { Decode(state, false); }
BENCHMARK(BenchZvbiDemuxOnly);

}  // namespace

BENCHMARK_MAIN();
