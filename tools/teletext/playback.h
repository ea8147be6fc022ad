// Plays a recording's teletext stream through the module, as the host's
// demultiplexer does: one complete PES packet per data callback, paced so
// that the module's ring never drops a record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "tools/teletext/module_host.h"
#include "tools/teletext/recording.h"

namespace ttx::tool {

struct PlaybackReport {
    std::uint64_t pesDelivered = 0;
    std::uint64_t bytesDelivered = 0;
    std::optional<std::uint64_t> firstPts;  // of the teletext stream, 90 kHz
    std::uint64_t expectedNotifications = 0;
    std::uint64_t notifications = 0;
    std::int32_t dropped = 0;  // -1 where the module's ring cannot be seen
    bool caughtUp = true;      // every expected notification arrived
};

// On the data thread, before each PES of the channel goes to the module,
// with the PES's PTS when it has one: lets the caller pace the stream, and
// stop it by answering false.
using PesGate = std::function<bool(std::optional<std::uint64_t> pts)>;

// Sets the channel, plays the stream and waits until the module has caught
// up. The module stays set up, so that pages can be fetched afterwards.
// progress gets the bytes read so far; watch, each PES as the module gets
// it; gate, when set, lets each PES pass, and a stream so paced goes to the
// module a PES at a time. At the end of the input the page that each
// magazine is still receiving is completed, as the next header on air would
// complete it.
bool PlayRecording(const std::string& path, const Channel& channel, ModuleHost& host,
                   const std::function<void(std::uint64_t)>& progress, PlaybackReport& report,
                   std::string& error,
                   const std::function<void(std::span<const std::uint8_t>)>& watch = {},
                   const PesGate& gate = {});

}  // namespace ttx::tool
