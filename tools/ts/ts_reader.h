// Reads an MPEG transport stream fed in pieces of any size (ISO/IEC 13818-1,
// EN 300 468, EN 300 472): finds and checks the packets, follows the PAT and
// PMT, and hands every complete PES of the teletext PIDs, and of any PID
// selected, to a handler. Damaged input is counted, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/ts/continuity.h"
#include "tools/ts/packet_framing.h"
#include "tools/ts/packet_sync.h"
#include "tools/ts/pes_assembler.h"
#include "tools/ts/psi_tables.h"
#include "tools/ts/section_assembler.h"
#include "tools/ts/ts_packet.h"
#include "tools/ts/ts_stats.h"

namespace ttx::ts {

struct Program {
    std::uint16_t programNumber = 0;
    std::uint16_t pmtPid = 0;
    std::optional<ProgramMap> map = {};  // the last PMT that passed its CRC
};

struct TeletextStream {
    std::uint16_t pid = 0;
    bool fromPsi = false;  // announced by a teletext or VBI teletext descriptor
    bool fromPes = false;  // recognised from its PES, private_stream_1 with an EBU data_identifier
    std::vector<std::uint16_t> programs = {};  // the programs whose PMT lists it
    std::vector<TeletextPage> pages = {};      // descriptor entries in order, each once
};

class TsReader {
  public:
    // Called from Feed or Finish with one whole PES, 00 00 01 to its end.
    using PesHandler = std::function<void(std::uint16_t pid, std::span<const std::uint8_t> pes)>;

    explicit TsReader(PesHandler onPes = {});
    TsReader(const TsReader&) = delete;
    TsReader& operator=(const TsReader&) = delete;

    // Assemble the PES of `pid` as well, from its next payload_unit_start.
    void SelectPid(std::uint16_t pid);
    // As SelectPid, the PES assembled in `store` one after another, as
    // PesAssembler::AssembleInto says; CarryOver once the caller has swapped
    // `store` for another vector.
    void SelectPidInto(std::uint16_t pid, std::vector<std::uint8_t>& store);
    void CarryOver(std::uint16_t pid, std::span<const std::uint8_t> previous);

    // On (the default): the PES of every teletext PID, whether a PMT
    // announces it or its PES show it, are assembled too.
    void SetAutoTeletext(bool enabled) { autoTeletext = enabled; }

    // 188-, 192- and 204-byte packets alike, told apart by PacketFraming.
    void Feed(std::span<const std::uint8_t> data);
    void Feed(const std::uint8_t* data, std::size_t size) {
        Feed(std::span<const std::uint8_t>(data, size));
    }

    // End of input: held-back packets are read and a PES in progress is
    // delivered if it is complete. Nothing is fed after this.
    void Finish();

    TsStats Stats() const;

    // No run of packets began within PacketFraming::searchLimit bytes: the
    // input is no transport stream, and what follows is not read.
    bool NotTransportStream() const { return framing.Refused(); }

    // By program_number, as the PAT lists them (the network PID left out).
    const std::map<std::uint16_t, Program>& Programs() const { return programs; }

    // Every teletext PID found so far, by PID.
    std::vector<TeletextStream> TeletextStreams() const;

  private:
    void HandlePackets(std::span<const std::uint8_t> packets);
    void HandlePacket(std::span<const std::uint8_t, packetSize> bytes);
    struct PidRoute;
    void HandlePayload(const PidRoute& route, std::uint16_t pid, bool unitStart,
                       std::span<const std::uint8_t> payload);
    void HandlePat(std::span<const std::uint8_t> section);
    void HandlePmt(std::uint16_t pid, std::span<const std::uint8_t> section);
    void TrackPcr(const TsPacket& packet);
    void LoseOn(std::uint16_t pid);
    PesAssembler& StartPes(std::uint16_t pid);
    void DeliverPes(std::uint16_t pid, std::span<const std::uint8_t> pes);
    PidStats& StatsOf(std::uint16_t pid);

    // Each PID's state and where its packets go, looked up by PID rather
    // than searched for in the maps on every packet: its counters in
    // stats.pids, made at its first packet, its continuity counter, and its
    // assembler, the PAT's or a PMT's taking the place of a PES assembler on
    // the same PID. Pointers to elements of the maps, which stay where they
    // are. All zero bytes at first, as calloc gives them.
    struct PidRoute {
        PidStats* stats = nullptr;
        SectionAssembler* sections = nullptr;
        PesAssembler* pes = nullptr;
        ContinuityState continuity;
    };

    // The PMT section that a program's map was last read from, and whether
    // the PES of its teletext PIDs were to be assembled then.
    struct MapSource {
        std::vector<std::uint8_t> section;
        bool autoTeletext = false;
    };

    PesHandler onPes;
    bool autoTeletext = true;
    PacketSync sync;
    PacketFraming framing;  // feeds sync
    SectionAssembler patSections;
    std::map<std::uint16_t, SectionAssembler> pmtSections;  // by PMT PID
    std::map<std::uint16_t, PesAssembler> pesAssemblers;    // by PID
    std::set<std::uint16_t> discovered;                     // teletext PIDs known from their PES
    std::map<std::uint16_t, Program> programs;
    std::map<std::uint16_t, MapSource> mapSources;  // by program_number
    TsStats stats;
    // By PID, from calloc: a large block's zero pages are made only when
    // first written, so that a reader used for a few PIDs, or for a short
    // input, does not clear the 256 KB of all 8192.
    struct FreeRoutes {
        void operator()(PidRoute* block) const;
    };
    std::unique_ptr<PidRoute[], FreeRoutes> routes;
};

// Feeds the whole file at `path` to `reader` and finishes it; false when the
// file cannot be opened or read.
bool ReadTsFile(const std::string& path, TsReader& reader);

}  // namespace ttx::ts
