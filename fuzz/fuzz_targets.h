// The fuzz targets: each takes one input of any bytes, runs it through a part
// of the system and aborts when the part breaks a rule that holds for every
// input. libFuzzer calls them through fuzzer_entry.cpp; the regression test
// replays the inputs kept under fuzz/regressions/ through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ttx::fuzz {

// One record of 1 to 10000 bytes straight into DecodePacket of a parser set
// up for a channel with subtitle page 888 and a notification window; every
// page notified is rendered. Larger and empty inputs are ignored.
void DecodePacketInput(const std::uint8_t* data, std::size_t size);

// The input read as a HostCallScript (host_call_script.h): export calls and
// data records against the module, which is stopped before this returns.
void HostBoundaryInput(const std::uint8_t* data, std::size_t size);

// The input as a transport stream, fed to TsReader whole and in pieces whose
// sizes the input chooses; both readings must agree.
void TsReaderInput(const std::uint8_t* data, std::size_t size);

// The input as the bytes a client sends the serve command's HTTP server:
// its request head parsed and, when it parses, routed against a channel
// with a few pages.
void HttpRequestInput(const std::uint8_t* data, std::size_t size);

// Records framed as record_frames.h says, through the decoding steps driven
// on the fuzzing thread: packet decoder, page store, subtitle extraction of
// page 888, checked against the walk over the page headers.
void TeletextStepsInput(const std::uint8_t* data, std::size_t size);

// One page of any rows rendered through the table the first byte chooses.
void PageRenderingInput(const std::uint8_t* data, std::size_t size);

// Framed records as the subs command reads them: the texts the decoding
// steps extract from page 888, timed by the subtitle clock into cues.
void SubtitleCuesInput(const std::uint8_t* data, std::size_t size);

// The input as a transport stream surveyed as the tool surveys a recording:
// its page headers counted and the channel and subtitle page chosen.
void SurveyInput(const std::uint8_t* data, std::size_t size);

// Prints which rule the target saw broken and aborts, so that the fuzzer
// keeps the input.
[[noreturn]] inline void Fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

}  // namespace ttx::fuzz
