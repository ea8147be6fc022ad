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
#include "tools/ts/pts_timeline.h"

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

// Where a recording's --duration ends a channel's PES: at the first PES
// whose stream time (its PID's PTS timeline, from the first PTS) reaches the
// end; a PES without a PTS goes with the one before it. Once reached, it
// stays reached.
class StreamTimeEnd {
  public:
    // 0: no end.
    explicit StreamTimeEnd(std::uint64_t endTicks = 0) : end(endTicks) {}
    // Whether the channel's next PES, with this PTS, comes before the end.
    bool Before(std::optional<std::uint64_t> pts);
    bool Reached() const { return reached; }

  private:
    std::uint64_t end;  // 90 kHz
    ts::PtsTimeline time;
    bool reached = false;
};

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

    // Before the first Feed: the pages whose every arrival the host handles
    // before the module completes one of them again (see Pacer::Hold).
    void AwaitArrivalsOf(const std::vector<std::int32_t>& pages) { model.Await(pages); }

    // Before the first Feed: the channel's PES end where its stream time
    // (its PTS timeline, from its first PTS, ts/pts_timeline.h) reaches
    // seconds, as for a recording's --duration; 0: at the end of the input.
    void EndAtStreamTime(double seconds);
    // Whether the stream time ended the channel's PES before the input did.
    bool EndedAtStreamTime() const { return endTaken.Reached(); }

    // Before the first Feed: hands keeper each PES of pids, the channel's
    // among them or not, as the demultiplexer finds it.
    void Keep(const std::vector<std::uint16_t>& pids, PesKeeper keeper);

    // False once the gate or the stream time has ended the channel's PES
    // and no other PID's are kept, so that the input need be read no further.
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
    // The channel's PES have ended, and no other PID's are kept.
    bool Done() const { return stopped && !keep; }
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
    // The end of --duration, as the data thread takes the channel's PES,
    // and as the demultiplexer's thread foresees them (see Foresee), so that
    // the model foresees no PES that the module will not get.
    StreamTimeEnd endTaken;
    StreamTimeEnd endForeseen;
    bool timed = false;  // --duration ends the channel's PES
    CompletionModel model;
    struct Pacing;
    std::unique_ptr<Pacing> pacing;
    std::size_t pesSinceBatch = 0;  // bytes given to FeedPes since the last batch went out
    PlaybackReport report;
    ts::TsReader reader;
};

}  // namespace ttx::tool
