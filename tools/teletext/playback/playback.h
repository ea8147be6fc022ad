// Plays a teletext stream through the module, as the host's demultiplexer
// does: one complete PES packet per data callback, paced so that the
// module's ring never drops a record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/teletext/hosting/module_host.h"
#include "tools/teletext/playback/completion_model.h"
#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

struct PlaybackReport {
    std::uint64_t pesDelivered = 0;
    std::uint64_t bytesDelivered = 0;
    std::uint64_t expectedNotifications = 0;
    std::uint64_t notifications = 0;
    // Records the module lost: natively its own count, less those it
    // refused for room that went again; for the loaded DLL, the fewest
    // records that the notifications missing account for.
    std::int32_t dropped = 0;
    bool caughtUp = true;  // every expected notification arrived
};

// Each PES as the module gets it.
using PesWatch = std::function<void(std::span<const std::uint8_t>)>;

// Each PES of another PID that the playback is asked to keep.
using PesKeeper = std::function<void(std::uint16_t pid, std::span<const std::uint8_t> pes)>;

// On the data thread, before each PES of the channel goes to the module,
// with the PES's PTS when it has one: lets the caller pace the stream, and
// stop it by answering false.
using PesGate = std::function<bool(std::optional<std::uint64_t> pts)>;

// Plays a stream, fed in blocks of any size, through the module: sets the
// channel, hands out the channel's PES and waits until the module has caught
// up at the end, where the page that each magazine is still receiving is
// completed, as the next header on air would complete it. The module stays
// set up, so that pages can be fetched afterwards. A stream paced by a gate
// goes to the module a PES at a time. One thread, the tool's data thread,
// calls it.
class Playback {
  public:
    Playback(const Channel& channel, ModuleHost& host, PesWatch watch = {}, PesGate gate = {});
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Sets the channel. False with a message when the module registered no
    // stream filter.
    bool Start(std::string& error);

    // Before the first Feed: the page whose every arrival the host handles
    // before the module completes that page again (see Pacer::Hold).
    void AwaitArrivalsOf(std::int32_t page) { model.Await(page); }

    // Before the first Feed: hands keeper each PES of pids, the channel's
    // among them or not, as the demultiplexer finds it.
    void Keep(const std::vector<std::uint16_t>& pids, PesKeeper keeper);

    // False once the gate has stopped the stream.
    bool Feed(std::span<const std::uint8_t> block);
    // For a demultiplexer of its own on another thread, as it takes each
    // PES of the PIDs that Pids gives out of the stream, in the stream's
    // order: foresees the pages that the PES completes, so that the data
    // thread need not. Not called together with Feed or FeedPes, nor once
    // FeedDemuxed has had the last PES.
    Foreseen Foresee(std::uint16_t pid, std::span<const std::uint8_t> pes);
    // One PES that such a demultiplexer took out of the stream, with what
    // Foresee gave for it, in the stream's order. The same as Feed of the
    // packets that carried it, but not copied: the PES stays as it is until
    // the next EndOfBatch has returned.
    bool FeedDemuxed(std::uint16_t pid, std::span<const std::uint8_t> pes, Foreseen foreseen);
    // After a batch of FeedDemuxed: hands the module every PES held, waiting
    // for room in its ring, so that the batch's memory may be used again.
    void EndOfBatch();
    // The PIDs whose PES the playback takes: the channel's and those kept.
    std::vector<std::uint16_t> Pids() const;
    // One PES of the channel, as the demultiplexer would have found it in
    // the stream: for a stream played from its PES. The same as Feed.
    bool FeedPes(std::span<const std::uint8_t> pes);

    // The end of the input: waits for every notification the stream owes.
    const PlaybackReport& Finish();

    // What was delivered so far; the rest of the report comes with Finish.
    const PlaybackReport& Report() const { return report; }

    // What the reader saw of the whole stream: packets, PSI, errors.
    ts::TsStats Stats() const { return reader.Stats(); }

  private:
    // A PES from the reader; foreseen: what Foresee gave for it, if it was asked.
    void Demuxed(std::uint16_t pid, std::span<const std::uint8_t> pes,
                 std::optional<Foreseen> foreseen);
    // A PES of the channel.
    void Take(std::span<const std::uint8_t> pes, std::optional<Foreseen> foreseen);
    // After the PES of about a block: the held records go out.
    void EndOfBlock(std::size_t pesBytes);
    // Held by the pacer until the end of its batch; inPlace: not copied.
    void Hold(std::span<const std::uint8_t> pes, Foreseen foreseen, bool inPlace);

    const Channel& channel;
    ModuleHost& host;
    PesWatch watch;
    PesGate gate;
    std::vector<std::uint16_t> keptPids;
    PesKeeper keep;
    bool stopped = false;
    CompletionModel model;
    struct Pacing;
    std::unique_ptr<Pacing> pacing;
    std::size_t pesSinceBatch = 0;  // bytes given to FeedPes since the last batch went out
    PlaybackReport report;
    ts::TsReader reader;
};

}  // namespace ttx::tool
