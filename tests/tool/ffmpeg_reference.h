// What the checks against FFmpeg's teletext decoder (libzvbi) share: the
// commands that make both sides' SRT of a page, and whether they can run.
#pragma once

#include <string>

namespace ttx::test {

// Why a recording cannot be compared here (the shared samples are absent,
// FFmpeg is not installed), or empty when it can.
std::string WhyNotComparable(const std::string& path);

// FFmpeg's SRT of page on its teletext stream (its -map). FFmpeg drops
// teletext time stamps until it has seen a PCR; most of the shared
// recordings have none, hence -fix_teletext_pts 0.
std::string FfmpegSrtCommand(int page, const std::string& stream, const std::string& path);

// The tool's SRT of page, with options after it.
std::string ToolSubsCommand(int page, const std::string& options, const std::string& path);

}  // namespace ttx::test
