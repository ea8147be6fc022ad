// Teletext services for the host to broadcast: PES packets made by the
// project's encoder (EN 300 472 PES of ETS 300 706 pages), and the shared
// sample recordings read with the project's transport-stream reader.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ttx::test {

using Pes = std::vector<std::uint8_t>;
using PesList = std::vector<Pes>;
// What is on air: the PES packets of each PID, in broadcast order.
using Multiplex = std::map<std::uint16_t, PesList>;

// The PID of every generated service.
inline constexpr std::uint16_t servicePid = 0x0234;

// The generated service. Magazine 1 carries page 100 (rows 1 and 2 below)
// in every reception, and pages 101 and 150 (subpages 1 and 2) once; page
// 888 carries subtitles on rows 20 and 22 whose text changes with every
// reception. Every page is complete by the stream's end; the pages are
// notified in the order 100, 101, 150/1, 150/2, 888, and then 100 and 888
// once more for every further reception.
PesList ServiceStream(int receptions);
inline constexpr std::string_view serviceHeader = "SERVICE 100";
inline constexpr std::string_view page100Row1 = "PAGE ONE HUNDRED";
// Every character that a national table may replace.
inline constexpr std::string_view page100Row2 = "#$@[\\]^_`{|}~";
inline constexpr std::string_view page101Row1 = "PAGE ONE HUNDRED AND ONE";
inline constexpr std::string_view page150Row1[] = {"SUBPAGE ONE", "SUBPAGE TWO"};
// Line 0 or 1 of the subtitle of a reception.
std::string ServiceSubtitle(int reception, int line);
// The PTS of the packet whose header completes a reception of page 888,
// which the subtitle of that reception carries.
std::uint64_t ServiceSubtitlePts(int reception, int receptions);

// Pages 888, 810, 101 and 100, each received once with the one subtitle row
// SubtitlePageText(page) on row 20.
PesList SubtitlePageStream();
std::string SubtitlePageText(int page);

// Page 888 received once with row 20 as given, sent as subtitle data.
PesList SubtitleOnce(std::string_view row20);

// Two PES. The first opens page 100 and subtitle page 888 (row 20 "IN
// FLIGHT"); the second completes both in one packet, page 100 first: the
// notification of page 100 is posted while the worker, in the same packet,
// has yet to send the subtitle.
PesList PendingSubtitleStream();
inline constexpr std::string_view inFlightText = "IN FLIGHT";

// The folder of the shared sample recordings, as the test program sees it.
std::string SamplesDir();
// The PES packets of pid in a sample recording; nothing when the file
// cannot be read.
std::optional<PesList> SampleRecording(const std::string& fileName, std::uint16_t pid);

}  // namespace ttx::test
