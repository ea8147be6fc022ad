// Transport-stream demultiplexing for teletext: packet checks (ISO/IEC
// 13818-1 2.4.3), PSI (2.4.4), teletext descriptors (EN 300 468) and PES
// reassembly for EN 300 472 teletext.
#include "tools/ts/ts_reader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <type_traits>
#include <utility>

#include "tools/ts/pes_header.h"

namespace ttx::ts {

namespace {

constexpr std::uint16_t patPid = 0x0000;
constexpr std::size_t programNumberEnd = 5;  // table_id, section_length, program_number

void AddOnce(std::vector<std::uint16_t>& values, std::uint16_t value) {
    if (std::find(values.begin(), values.end(), value) == values.end()) {
        values.push_back(value);
    }
}

}  // namespace

TsReader::TsReader(PesHandler handler)
    : onPes(std::move(handler)),
      sync([this](std::span<const std::uint8_t> packets) { HandlePackets(packets); }),
      framing([this](std::span<const std::uint8_t> bytes) { sync.Feed(bytes); }),
      patSections([this](std::span<const std::uint8_t> section, bool repeat) {
          // The same bytes again leave the programs as they are.
          if (!repeat) HandlePat(section);
      }),
      routes(static_cast<PidRoute*>(std::calloc(nullPid + 1, sizeof(PidRoute)))) {
    // Zero bytes are a PidRoute as its initialisers make it: null pointers
    // and a continuity counter not yet seen.
    static_assert(std::is_aggregate_v<PidRoute> && std::is_trivially_destructible_v<PidRoute>);
    if (!routes) throw std::bad_alloc();
    routes[patPid].sections = &patSections;
}

void TsReader::FreeRoutes::operator()(PidRoute* block) const { std::free(block); }

void TsReader::SelectPid(std::uint16_t pid) { StartPes(static_cast<std::uint16_t>(pid & nullPid)); }

void TsReader::SelectPidInto(std::uint16_t pid, std::vector<std::uint8_t>& store) {
    StartPes(static_cast<std::uint16_t>(pid & nullPid)).AssembleInto(store);
}

void TsReader::CarryOver(std::uint16_t pid, std::span<const std::uint8_t> previous) {
    StartPes(static_cast<std::uint16_t>(pid & nullPid)).CarryOver(previous);
}

void TsReader::Feed(std::span<const std::uint8_t> data) { framing.Feed(data); }

void TsReader::Finish() {
    framing.Finish();
    sync.Finish();
    for (auto& [pid, assembler] : pesAssemblers) {
        assembler.Finish();
    }
}

TsStats TsReader::Stats() const {
    TsStats result = stats;
    // Every packet is counted once, on its PID.
    for (const auto& [pid, counts] : stats.pids) {
        result.packets += counts.packets;
    }
    result.syncLosses = sync.SyncLosses() + framing.SyncLosses();
    result.skippedBytes = sync.SkippedBytes() + framing.SkippedBytes();
    result.framingBytes = framing.FramingBytes();
    result.packetStride = framing.FrameSize();
    result.crcErrors = patSections.CrcErrors();
    for (const auto& [pid, assembler] : pmtSections) {
        result.crcErrors += assembler.CrcErrors();
    }
    for (const auto& [pid, assembler] : pesAssemblers) {
        result.pids[pid].pesDropped = assembler.Dropped();
    }
    return result;
}

std::vector<TeletextStream> TsReader::TeletextStreams() const {
    std::map<std::uint16_t, TeletextStream> found;
    for (const auto& [number, program] : programs) {
        if (!program.map) {
            continue;
        }
        for (const ElementaryStream& es : program.map->streams) {
            if (!es.teletextDescriptor) {
                continue;
            }
            TeletextStream& stream = found[es.pid];
            stream.pid = es.pid;
            stream.fromPsi = true;
            AddOnce(stream.programs, number);
            for (const TeletextPage& page : es.teletextPages) {
                if (std::find(stream.pages.begin(), stream.pages.end(), page) ==
                    stream.pages.end()) {
                    stream.pages.push_back(page);
                }
            }
        }
    }
    for (const std::uint16_t pid : discovered) {
        found[pid].pid = pid;
        found[pid].fromPes = true;
    }
    std::vector<TeletextStream> streams;
    for (auto& [pid, stream] : found) {
        streams.push_back(std::move(stream));
    }
    return streams;
}

void TsReader::HandlePackets(std::span<const std::uint8_t> packets) {
    for (std::size_t at = 0; at < packets.size(); at += packetSize) {
        HandlePacket(std::span<const std::uint8_t, packetSize>(packets.data() + at, packetSize));
    }
}

inline void TsReader::HandlePacket(std::span<const std::uint8_t, packetSize> bytes) {
    const std::uint16_t pid = static_cast<std::uint16_t>((bytes[1] & 0x1F) << 8 | bytes[2]);
    PidRoute& route = routes[pid];
    ++StatsOf(pid).packets;
    // Most packets have no transport error, a clear payload and no
    // adaptation field, and carry their PID's next counter: their payload
    // is all that is left to read.
    const unsigned flagsAndPid = bytes[1];
    const unsigned control = bytes[3];
    constexpr unsigned transportErrorBit = 0x80;
    constexpr unsigned clearPayloadOnly = 0x10;  // scrambling 00, adaptation_field_control 01
    if ((flagsAndPid & transportErrorBit) == 0 && (control & 0xF0) == clearPayloadOnly &&
        pid != nullPid &&
        StepInOrder(route.continuity, static_cast<std::uint8_t>(control & 0x0F))) {
        HandlePayload(route, pid, (flagsAndPid & 0x40) != 0,
                      std::span<const std::uint8_t>(bytes).subspan(TsPacket::headerSize));
        return;
    }
    TsPacket packet;
    if (!ParseTsPacket(bytes, packet)) {
        ++stats.invalidPackets;
        return;
    }
    if (packet.transportError) {
        // Its header may be as damaged as the rest: the counter check of the
        // next packet on the PID finds what was lost.
        ++stats.transportErrors;
        return;
    }
    TrackPcr(packet);
    switch (CheckContinuity(route.continuity, packet)) {
        case Continuity::duplicate:
            return;
        case Continuity::loss:
            ++stats.continuityErrors;
            LoseOn(pid);
            break;
        case Continuity::inOrder:
            break;
    }
    if (packet.scrambling != 0) {
        LoseOn(pid);  // an unreadable payload
        return;
    }
    if (packet.hasPayload) {
        HandlePayload(route, pid, packet.unitStart, packet.payload);
    }
}

// Inline, in the loop over a run's packets with HandlePacket: the packet's
// fields then stay in registers.
inline void TsReader::HandlePayload(const PidRoute& route, std::uint16_t pid, bool unitStart,
                                    std::span<const std::uint8_t> payload) {
    if (route.sections != nullptr) {
        route.sections->Add(unitStart, payload);
        return;
    }
    if (route.pes != nullptr) {
        route.pes->Add(unitStart, payload);
        return;
    }
    // Recordings without PSI: the first bytes of a PES tell teletext apart
    // from the other private streams (AC-3, DVB subtitles).
    if (autoTeletext && unitStart && pid != nullPid && LooksLikeTeletext(payload)) {
        discovered.insert(pid);
        StartPes(pid).Add(unitStart, payload);
    }
}

void TsReader::HandlePat(std::span<const std::uint8_t> section) {
    const std::optional<std::vector<PatEntry>> entries = ParsePat(section);
    if (!entries) {
        return;
    }
    for (const PatEntry& entry : *entries) {
        if (entry.programNumber == 0 || entry.pid == patPid || entry.pid == nullPid) {
            continue;
        }
        Program& program = programs[entry.programNumber];
        program.programNumber = entry.programNumber;
        program.pmtPid = entry.pid;
        const std::uint16_t pmtPid = entry.pid;
        const auto assembler = pmtSections.try_emplace(
            pmtPid,
            // A PMT's repeats are told apart per program, not per PID.
            [this, pmtPid](std::span<const std::uint8_t> pmt, bool) { HandlePmt(pmtPid, pmt); });
        routes[pmtPid].sections = &assembler.first->second;
    }
}

void TsReader::HandlePmt(std::uint16_t pid, std::span<const std::uint8_t> section) {
    // Every PMT that parses names its program in these bytes.
    if (section.size() < programNumberEnd) {
        return;
    }
    const auto program = programs.find(static_cast<std::uint16_t>(section[3] << 8 | section[4]));
    if (program == programs.end() || program->second.pmtPid != pid) {
        return;  // not the PMT that the PAT names for this program
    }
    // The PMT repeats unchanged many times a second: the same bytes as the
    // program's map was read from give that map again, and the PES of its
    // teletext PIDs are assembled already if they were to be.
    MapSource& source = mapSources[program->first];
    if (std::ranges::equal(section, source.section) && (source.autoTeletext || !autoTeletext)) {
        return;
    }
    std::optional<ProgramMap> map = ParsePmt(section);
    if (!map) {
        return;
    }
    if (autoTeletext) {
        for (const ElementaryStream& es : map->streams) {
            if (es.teletextDescriptor && es.pid != patPid && es.pid != nullPid &&
                !pmtSections.contains(es.pid)) {
                StartPes(es.pid);
            }
        }
    }
    program->second.map = std::move(map);
    source.section.assign(section.begin(), section.end());
    source.autoTeletext = autoTeletext;
}

void TsReader::TrackPcr(const TsPacket& packet) {
    if (!packet.pcr) {
        return;
    }
    if (!stats.pcrPid) {
        stats.pcrPid = packet.pid;
    }
    if (packet.pid == *stats.pcrPid) {
        if (!stats.firstPcr) {
            stats.firstPcr = packet.pcr;
        }
        stats.lastPcr = packet.pcr;
        stats.pcrTimeline.Add(*packet.pcr / 300, longestPcrStep);  // the 90 kHz base
        ++stats.pcrCount;
    }
}

void TsReader::LoseOn(std::uint16_t pid) {
    const PidRoute& route = routes[pid];
    if (route.sections != nullptr) {
        route.sections->Lose();
    } else if (route.pes != nullptr) {
        route.pes->Lose();
    }
}

PesAssembler& TsReader::StartPes(std::uint16_t pid) {
    PesAssembler& assembler =
        pesAssemblers
            .try_emplace(pid,
                         [this, pid](std::span<const std::uint8_t> pes) { DeliverPes(pid, pes); })
            .first->second;
    routes[pid].pes = &assembler;
    return assembler;
}

void TsReader::DeliverPes(std::uint16_t pid, std::span<const std::uint8_t> pes) {
    PidStats& pidStats = StatsOf(pid);
    ++pidStats.pesCount;
    if (const std::optional<PesHeader> header = ParsePesHeader(pes); header && header->pts) {
        if (!stats.firstPts) {
            stats.firstPts = header->pts;
        }
        stats.lastPts = header->pts;
        pidStats.pts.Add(*header->pts);
    }
    if (onPes) {
        onPes(pid, pes);
    }
}

PidStats& TsReader::StatsOf(std::uint16_t pid) {
    PidRoute& route = routes[pid];
    if (route.stats == nullptr) {
        route.stats = &stats.pids[pid];
    }
    return *route.stats;
}

bool ReadTsFile(const std::string& path, TsReader& reader) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) {
            reader.Feed(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                        static_cast<std::size_t>(got));
        }
    }
    if (in.bad()) {
        return false;
    }
    reader.Finish();
    return true;
}

}  // namespace ttx::ts
