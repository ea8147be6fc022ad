// A survey of what a transport stream carries, and the choice of the
// teletext channel to play from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/module_host.h"
#include "tools/ts/ts_reader.h"

namespace ttx::tool {

struct Survey {
    std::uint64_t bytes = 0;  // read by the survey
    ts::TsStats stats;
    std::map<std::uint16_t, ts::Program> programs;
    std::vector<ts::TeletextStream> streams;
};

// What the reader has seen of the stream so far; bytes: how much it read.
Survey SurveyOf(const ts::TsReader& reader, std::uint64_t bytes);

// Whether the PSI seen so far is enough to choose the channel: every
// program of the PAT has its PMT, and one of them announces teletext.
bool PsiComplete(const ts::TsReader& reader);

struct ChannelOptions {
    std::optional<std::uint16_t> pid = {};
    std::optional<std::int32_t> subtitlePage = {};  // 100 to 899
    std::optional<std::string> language = {};
    bool wantSubtitles = false;  // choose the stream's subtitle page when none is given
};

struct Channel {
    std::uint16_t pid = 0;
    std::string language;
    std::int32_t subtitlePage = 0;  // 0: none
    ChannelRecord record{};         // what Module_SetChannel gets
};

// Picks the stream and its descriptor entry and fills the ChannelInfo
// record from them; options override each field. False with a message when
// the recording has no such teletext stream.
bool ChooseChannel(const Survey& survey, const ChannelOptions& options, Channel& channel,
                   std::string& error);

}  // namespace ttx::tool
