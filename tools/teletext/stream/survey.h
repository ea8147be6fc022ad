// A survey of what a transport stream carries, and the choice of the
// teletext channel to play from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/hosting/module_host.h"
#include "tools/teletext/stream/page_header_scan.h"
#include "tools/ts/ts_reader.h"

namespace ttx::tool {

// The input a survey has opened, with what it read held for the playback.
struct HeldInput;

struct Survey {
    std::uint64_t bytes = 0;  // read by the survey
    ts::TsStats stats;
    std::map<std::uint16_t, ts::Program> programs;
    std::vector<ts::TeletextStream> streams;
    PageHeaderScan headers;                // of every teletext PID, as far as the survey read
    std::shared_ptr<HeldInput> held = {};  // null after a survey of the whole input
};

// What the reader has seen of the stream so far, without the page headers;
// bytes: how much it read.
Survey SurveyOf(const ts::TsReader& reader, std::uint64_t bytes);

// Whether a teletext descriptor's type marks subtitles: 2, or 5 for the
// hard of hearing (EN 300 468 6.2.43).
bool IsSubtitleType(std::uint8_t teletextType);

// The reader's error counts in a sentence: "N CRC, N continuity, N
// transport, N sync losses, N bytes skipped".
std::string StreamErrorsText(const ts::TsStats& stats);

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
    std::string pidSource;  // why this PID, for -v; empty when the options named it
    // Other PIDs whose page headers the survey saw, when the PID was chosen
    // for the user: the recording has more to play than this channel.
    std::vector<std::uint16_t> passedOver;
    std::string language;
    std::string languageSource;  // why this language, for -v
    // The language is the one most page headers' national option bits
    // suggest: the stream named none.
    bool languageFromHeaders = false;
    // The user named it (--language, or a language given with a page).
    bool languageNamed = false;
    std::int32_t subtitlePage = 0;  // 0: none
    ChannelRecord record{};         // what Module_SetChannel gets
};

// Picks the stream and its descriptor entry and fills the ChannelInfo
// record from them; options override each field. Without a PID named, the
// stream is the first one a PMT announces, else the one with the most
// teletext PES; never one seen in a single packet, which a damaged PID
// field makes of any packet. When neither names a
// language, it is the one of the national option most page headers of the
// PID carry, as a television chooses its character set. False with a message when
// the recording has no such teletext stream.
bool ChooseChannel(const Survey& survey, const ChannelOptions& options, Channel& channel,
                   std::string& error);

}  // namespace ttx::tool
