// Reading a transport-stream recording for the tool: a survey of what it
// carries, and the choice of the teletext channel to play from it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/module_host.h"
#include "tools/teletext/page_header_scan.h"
#include "tools/ts/ts_reader.h"

namespace ttx::tool {

struct Survey {
    std::uint64_t bytes = 0;  // read by the survey
    std::uint64_t fileBytes = 0;
    ts::TsStats stats;
    std::map<std::uint16_t, ts::Program> programs;
    std::vector<ts::TeletextStream> streams;
    PageHeaderScan headers;  // of every teletext PID, as far as the survey read
};

// Reads the file, whole or only until its teletext streams are known.
// False with a message when it cannot be read or is no transport stream.
bool SurveyRecording(const std::string& path, bool whole, Survey& survey, std::string& error);

// Feeds the file in blocks of blockSize bytes to reader; after each block
// progress gets the bytes read so far and answers whether to go on.
bool ReadRecording(const std::string& path, ts::TsReader& reader, std::size_t blockSize,
                   const std::function<bool(std::uint64_t)>& progress, std::string& error);

struct ChannelOptions {
    std::optional<std::uint16_t> pid = {};
    std::optional<std::int32_t> subtitlePage = {};  // 100 to 899
    std::optional<std::string> language = {};
    bool wantSubtitles = false;  // choose the stream's subtitle page when none is given
};

struct Channel {
    std::uint16_t pid = 0;
    std::string language;
    std::string languageSource;     // why this language, for -v
    std::int32_t subtitlePage = 0;  // 0: none
    ChannelRecord record{};         // what Module_SetChannel gets
};

// Picks the stream and its descriptor entry and fills the ChannelInfo
// record from them; options override each field. When neither names a
// language, it is the one of the national option most page headers of the
// PID carry, as a television chooses its character set. False with a message when
// the recording has no such teletext stream.
bool ChooseChannel(const Survey& survey, const ChannelOptions& options, Channel& channel,
                   std::string& error);

}  // namespace ttx::tool
