// Writes the seed corpora of the fuzz targets, made with the project's own
// encoder: PES records of the demo service and of pages built for the
// decoder's corner cases, host-call scripts that play whole sessions,
// transport streams with the muxer's faults, and HTTP requests of the serve
// command's viewer. Given the folder of the shared
// recordings as well, it adds PES records, scripts and stream pieces cut
// from them.
//   fuzz_seed_corpus OUT_DIR [SAMPLES_DIR]
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/host_call_script.h"
#include "fuzz/page_seeds.h"
#include "fuzz/record_frames.h"
#include "intake/stream_filter_client.h"
#include "tools/encoder/demo_recording.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/teletext_packet.h"
#include "tools/encoder/ts_muxer.h"
#include "tools/ts/ts_reader.h"

namespace ttx::fuzz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using encoder::DataUnit;

// Cast to an unsigned size, so that comparing it with a vector's size() mixes no signed and
// unsigned values.
constexpr auto maxRecord = static_cast<std::size_t>(filterMaxRecord);
constexpr std::size_t streamPiece = 64 * 1024;  // the stream target's input limit
// A session script plays at most this many records of a stream, an edge script half as many.
constexpr std::size_t recordsPerStream = 40;

// Files are named origin-0, origin-1 and so on within the target's folder. The count starts at 0
// in each writer, so two writers with the same target and origin would overwrite each other's
// files; the callers tell theirs apart by an origin such as "demo" or "built".
class CorpusWriter {
  public:
    CorpusWriter(const fs::path& root, const std::string& target, const std::string& origin)
        : dir(root / target), prefix(origin) {
        fs::create_directories(dir);
    }
    void Write(const Bytes& bytes) {
        std::ofstream out(dir / (prefix + "-" + std::to_string(count++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

  private:
    fs::path dir;
    std::string prefix;
    int count = 0;
};

// The PES of one teletext PID of a stream, and what its descriptor says.
struct TeletextRecords {
    std::uint16_t pid = 0;
    // Kept when the descriptor names no subtitle page; the two page fields then stay 0.
    std::string language = "eng";
    std::uint8_t subtitleBcd = 0;
    std::uint8_t subtitleMagazine = 0;
    std::vector<Bytes> records;
};

// Picks the first teletext PID that the descriptors list and that also carried PES. With none, the
// result has pid 0 and no records, which callers test by the empty list.
TeletextRecords FirstTeletextStream(const Bytes& stream) {
    std::map<std::uint16_t, std::vector<Bytes>> byPid;
    // PES are gathered for each PID the reader reports, as the choice among them is made only
    // after the whole stream is read. Each is copied, so the records do not depend on the reader's
    // memory.
    ts::TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        byPid[pid].emplace_back(pes.begin(), pes.end());
    });
    reader.Feed(stream);
    reader.Finish();
    TeletextRecords found;
    for (const ts::TeletextStream& teletext : reader.TeletextStreams()) {
        const auto records = byPid.find(teletext.pid);
        // A PID may be announced in the tables without any PES in the stream; the search then goes
        // on to the next one.
        if (records == byPid.end()) continue;
        found.pid = teletext.pid;
        found.records = records->second;
        for (const ts::TeletextPage& page : teletext.pages) {
            // In the DVB teletext descriptor, types 2 and 5 are subtitle pages, 5 being those for
            // the hard of hearing. The first of either kind wins.
            if (page.teletextType != 2 && page.teletextType != 5) continue;
            found.language = page.language;
            found.subtitleBcd = page.pageBcd;
            found.subtitleMagazine = page.magazineBits;
            break;
        }
        // Reached only for a PID with records, so later teletext PIDs are not looked at.
        break;
    }
    return found;
}

Bytes DemoStream(unsigned seconds) {
    std::ostringstream out;
    encoder::WriteDemoRecording(out, {.seconds = seconds});
    const std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

// Appends one data unit for each packet of the page. Units are sent in the order of the calls, so
// a page's closing header must be added after its rows.
void AddPage(std::vector<DataUnit>& units, const encoder::PageBuilder& page,
             std::uint8_t dataUnitId = encoder::nonSubtitleData) {
    for (const encoder::TeletextPacket& packet : page.Packets()) {
        units.push_back(encoder::EncodeDataUnit(packet, {.dataUnitId = dataUnitId}));
    }
}

// A header with no rows. A page is complete only when the next header of its magazine arrives, so
// each page built here is followed by one: 0x1FF closes page 0x100. The digits FF are no page a
// viewer can choose.
encoder::PageBuilder Closing(std::uint16_t page) { return encoder::PageBuilder(page).Header(""); }

// Records that reach the decoder's corners, each a whole page or more
// completed within the record, so that one record leaves pages stored.
std::vector<Bytes> DecoderRecords() {
    std::vector<Bytes> records;
    {
        std::vector<DataUnit> units;
        encoder::PageBuilder page(0x100, 0x0001);
        page.Header("SEED 100");
        // Each row mixes a colour code, a switch to mosaics, the conceal code and characters such
        // as # and [ that change with the national option, so one page exercises several paths of
        // the rendering.
        for (int row = 1; row <= 25; ++row)
            page.Row(row, "\x01RED \x11MOSAIC\x7f\x18 HIDDEN #$@[]");
        AddPage(units, page);
        AddPage(units, Closing(0x1FF));
        records.push_back(encoder::EncodePes({.pts = 900000}, encoder::PadToTsPackets(units)));
    }
    {
        std::vector<DataUnit> units;
        encoder::PageBuilder subtitle(0x888);
        // 0x0B is the start box code, sent twice as is usual for subtitles. The space after it
        // matters to the compiler too: a hex escape takes all hex digits that follow, so the F of
        // FIRST would become part of the code.
        subtitle.Header("").Row(20, "\x0b\x0b FIRST LINE").Row(22, "\x0b\x0b SECOND LINE");
        AddPage(units, subtitle, encoder::subtitleData);
        AddPage(units, Closing(0x8FF), encoder::subtitleData);
        // The largest value a 33-bit PTS can hold, 8589934591; one tick more wraps to 0.
        records.push_back(encoder::EncodePes({.pts = (1ULL << 33) - 1}, units));
    }
    {
        // Extension packets X/26 to X/29 and 8/30, in magazine 8, with
        // stuffing units between.
        std::vector<DataUnit> units;
        // 0x3F7F sets every bit a teletext subcode has, the highest value it can take.
        encoder::PageBuilder page(0x801, 0x3F7F);
        const std::array<std::uint8_t, 13> nibbles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        for (int packet = 26; packet <= 30; ++packet) {
            page.Add(encoder::CodedPacket(8, packet, nibbles));
        }
        AddPage(units, page);
        units.push_back(encoder::StuffingUnit());
        AddPage(units, Closing(0x8FF));
        records.push_back(encoder::EncodePes({}, units));
    }
    {
        // Every magazine at once, pages opened by rows sent ahead of their
        // headers, in a record of exactly the largest size.
        std::vector<DataUnit> units;
        for (int magazine = 1; magazine <= 8; ++magazine) {
            units.push_back(
                encoder::EncodeDataUnit(encoder::DisplayRowPacket(magazine, 3, "EARLY")));
            // Magazine 8 is sent as 0, so the remainder gives 0x323 for magazine 3 and 0x023 for
            // magazine 8. Setting the low byte to FF then gives the closing header of the same
            // magazine, 0x3FF or 0x0FF.
            const auto page = static_cast<std::uint16_t>((magazine % 8) << 8 | 0x23);
            AddPage(units, encoder::PageBuilder(page).Header("ALL").Row(1, "ROW"));
            AddPage(units, Closing(static_cast<std::uint16_t>(page | 0xFF)));
        }
        Bytes record = encoder::EncodePes({.pts = 1}, units);
        // Whole stuffing units are added only while one more still fits, so the record never
        // passes the limit here.
        while (record.size() + std::tuple_size_v<DataUnit> <= maxRecord) {
            const DataUnit stuffing = encoder::StuffingUnit();
            record.insert(record.end(), stuffing.begin(), stuffing.end());
        }
        // Fills the rest, which is shorter than one unit, and brings the record to exactly
        // maxRecord bytes.
        record.resize(maxRecord, 0xFF);
        records.push_back(record);
    }
    {
        // Odd PES headers: no header bytes, the longest header, another
        // stream_id.
        std::vector<DataUnit> units;
        AddPage(units, encoder::PageBuilder(0x234).Header("ODD").Row(2, "X"));
        AddPage(units, Closing(0x2FF));
        // The three records carry the same units and differ only in their PES headers. The first
        // has no PTS, as a header of no bytes leaves no room for one.
        records.push_back(encoder::EncodePes({.headerDataLength = 0}, units));
        records.push_back(encoder::EncodePes({.pts = 5, .headerDataLength = 0xFF}, units));
        records.push_back(encoder::EncodePes({.streamId = 0xBE, .pts = 5}, units));
    }
    return records;
}

// A whole session: handshake, notifications, a channel with subtitles, its
// data, fetches of the pages it carries, and the stop.
Bytes SessionScript(const TeletextRecords& stream, bool accept, std::int32_t option) {
    ScriptWriter script;
    script.Call(HostCall::hostAnswer).Byte(accept ? 1 : 0).U32(0x00C0FFEE);
    script.Call(HostCall::getInfo).Window(WindowChoice::host).Byte(36).U16(120).U32(0x12345);
    script.Call(HostCall::getSubInfo).Byte(36).U32(0).U32(0).Byte(0).Byte(1);
    script.Call(HostCall::enable)
        .Window(WindowChoice::host)
        .U32(0x8001)
        .U32(static_cast<std::uint32_t>(option));
    std::string language = stream.language;
    // The language takes four bytes in the call: "eng" goes as its letters and a zero. EdgeScript
    // writes the same four bytes as one U32.
    language.resize(4, '\0');
    script.Call(HostCall::setChannel).Byte(0).U32(stream.pid);
    for (const char c : language) script.Byte(static_cast<std::uint8_t>(c));
    script.Byte(stream.subtitleBcd).Byte(stream.subtitleMagazine).Byte(2);
    script.Call(HostCall::start).U32(0);
    // Each record goes as a call of its own, its 16-bit length ahead of its bytes. They come after
    // the channel is set and started, and before the fetches, which ask for pages the records may
    // have completed.
    for (std::size_t i = 0; i < std::min(stream.records.size(), recordsPerStream); ++i) {
        const Bytes& record = stream.records[i];
        script.Call(HostCall::streamData).U16(static_cast<std::uint16_t>(record.size()));
        script.Bytes(record);
    }
    for (const std::uint32_t page : {100u, 101u, 102u, 103u, 888u, 899u}) {
        script.Call(HostCall::getPage).U32(page).U32(0);
        script.Call(HostCall::getPage).U32(page).U32(1);
    }
    script.Call(HostCall::getSubInfo).Byte(36).U32(0).U32(0).Byte(1).Byte(0);
    script.Call(HostCall::stop);
    return script.Script();
}

// Calls at the edges of the records' rules and channel changes with the
// notification window moving between windows, live and gone.
Bytes EdgeScript(const TeletextRecords& stream) {
    ScriptWriter script;
    // Each of these three calls changes one value of the call that SessionScript makes: 35 in
    // place of 36, 119 in place of 120, and 0 for the last number.
    script.Call(HostCall::getInfo).Window(WindowChoice::host).Byte(35).U16(120).U32(1);
    script.Call(HostCall::getInfo).Window(WindowChoice::host).Byte(36).U16(119).U32(1);
    script.Call(HostCall::getInfo).Window(WindowChoice::host).Byte(36).U16(120).U32(0);
    script.Call(HostCall::getSubInfo).Byte(36).U32(7).U32(3).Byte(1).Byte(2).U32(99);
    // Comes before any channel is set, where SessionScript starts only after setChannel.
    script.Call(HostCall::start).U32(1);
    script.Call(HostCall::setChannel).Byte(0).U32(16).U32(0).Byte(0).Byte(0).Byte(0);
    script.Call(HostCall::setChannel).Byte(0).U32(17).U32(0x00657266).Byte(0x99).Byte(9).Byte(2);
    script.Call(HostCall::enable).Window(WindowChoice::other).U32(0x8001).U32(15);
    for (std::size_t i = 0; i < std::min(stream.records.size(), recordsPerStream / 2); ++i) {
        const Bytes& record = stream.records[i];
        script.Call(HostCall::streamData).U16(static_cast<std::uint16_t>(record.size()));
        script.Bytes(record);
        // True after records 4, 9, 14 and 19, for which i / 5 % 4 gives 0, 1, 2 and 3. A stream
        // with at least 20 records thus takes the window through four choices while data keeps
        // arriving.
        if (i % 5 == 4) {
            const auto window = static_cast<WindowChoice>(i / 5 % 4);
            script.Call(HostCall::enable)
                .Window(window)
                .U32(0x8001)
                .U32(static_cast<std::uint32_t>(i));
        }
    }
    // Announces 65535 bytes but writes none; the next call follows directly in the script.
    script.Call(HostCall::streamData).U16(0xFFFF);
    script.Call(HostCall::hostAnswer).Byte(0).U32(0);
    script.Call(HostCall::setChannel)
        .Byte(0)
        .U32(stream.pid)
        .U32(0x00646E75)
        .Byte(0x88)
        .Byte(0)
        .Byte(2);
    script.Call(HostCall::getInfo).Window(WindowChoice::destroyed).Byte(36).U16(120).U32(1);
    script.Call(HostCall::setChannel).Byte(1).U32(0).U32(0).Byte(0).Byte(0).Byte(0);
    // Both numbers are above 16 bits: 0x10064 is 65536 + 100 and 0x10000 is 65536 + 0. Code that
    // kept only the low 16 bits would take them for page 100 and 0.
    script.Call(HostCall::getPage).U32(0x10064).U32(0x10000);
    return script.Script();
}

// Transport streams with each fault the muxer can give.
std::vector<Bytes> FaultStreams(const TeletextRecords& demo) {
    std::vector<Bytes> streams;
    const std::array<encoder::PatProgram, 1> programs = {{{1, 0x1000}}};
    const std::array<encoder::TeletextEntry, 2> entries = {
        {{"deu", 1, 1, 0x00}, {"deu", 2, 1, 0x50}}};
    encoder::PmtFields pmt;
    pmt.pcrPid = 0x0300;
    // Stream type 0x06 says only that the PID carries private PES data, so the descriptor is what
    // marks it as teletext. The second PID has the same entries under the VBI teletext tag.
    pmt.streams.push_back({0x06, 0x0300, encoder::TeletextDescriptor(entries)});
    pmt.streams.push_back(
        {0x06, 0x0301, encoder::TeletextDescriptor(entries, encoder::vbiTeletextDescriptorTag)});
    const encoder::Fault faults[] = {encoder::Fault::continuityJump, encoder::Fault::transportError,
                                     encoder::Fault::duplicate};
    // Each fault gets a muxer of its own, so its stream starts afresh with its tables and shows
    // that fault alone among the three.
    for (const encoder::Fault fault : faults) {
        encoder::TsMuxer mux;
        std::vector<std::uint8_t> badPmt = encoder::PmtSection(pmt);
        // The damaged copy is sent ahead of the good one, so a reader that checks the CRC learns
        // of the teletext PIDs only from the second.
        encoder::BreakCrc(badPmt);
        mux.WriteSection(0x0000, encoder::PatSection(1, programs));
        mux.WriteSection(0x1000, badPmt);
        mux.WriteSection(0x1000, encoder::PmtSection(pmt));
        // Asked for before the PES are written, as it concerns packets still to come on PID
        // 0x0300.
        mux.InjectFault(0x0300, 2, fault);
        for (std::size_t i = 0; i < std::min<std::size_t>(demo.records.size(), 8); ++i) {
            // Records 2 and 5 go to PID 0x0301, the others to 0x0300. The times are in ticks of
            // the 27 MHz system clock, so the records are one second apart, from 1 to 8 seconds.
            mux.WritePes(i % 3 == 2 ? 0x0301 : 0x0300, demo.records[i], 27000000 * (i + 1));
            // Four loose bytes after the fifth record push the later packets off the 188-byte
            // grid. Two of them are 0x47, the sync byte, so a reader looking for the grid again
            // meets false starts.
            if (i == 4) mux.WriteBytes(std::vector<std::uint8_t>{0x47, 0x00, 0x47, 0x13});
        }
        mux.WritePcr(0x0300, 27000000 * 20);
        mux.CutEnd(61);
        streams.push_back(mux.TakeBytes());
    }
    return streams;
}

// A file that cannot be opened reads as empty.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The records of the steps' targets, framed, in runs of a few records: each
// run completes pages that the records before it opened.
void WriteFramedSeeds(const fs::path& out, const std::string& origin,
                      const std::vector<Bytes>& records) {
    // 20 records make files of 8, 8 and 4. Both targets read framed records, so each run is
    // written to both folders alike.
    constexpr std::size_t run = 8;
    CorpusWriter steps(out, "teletext_steps", origin);
    CorpusWriter cues(out, "subtitle_cues", origin);
    for (std::size_t first = 0; first < records.size(); first += run) {
        const auto from = records.begin() + static_cast<std::ptrdiff_t>(first);
        const std::vector<Bytes> part(
            from, from + static_cast<std::ptrdiff_t>(std::min(run, records.size() - first)));
        steps.Write(FrameRecords(part));
        cues.Write(FrameRecords(part));
    }
}

void WriteStreamSeeds(const fs::path& out, const std::string& origin, const Bytes& stream) {
    const TeletextRecords teletext = FirstTeletextStream(stream);
    CorpusWriter records(out, "decode_packet", origin);
    std::vector<Bytes> framed;
    for (std::size_t i = 0; i < std::min(teletext.records.size(), recordsPerStream); ++i) {
        // Records above the limit are left out and not replaced, so fewer than 40 may be written.
        // The framed seeds are made from the same selection.
        if (teletext.records[i].size() <= maxRecord) {
            records.Write(teletext.records[i]);
            framed.push_back(teletext.records[i]);
        }
    }
    WriteFramedSeeds(out, origin, framed);
    // Without records there is no PID or page to build a session on, so the stream gives no
    // script.
    if (!teletext.records.empty()) {
        CorpusWriter scripts(out, "host_boundary", origin);
        scripts.Write(SessionScript(teletext, true, 0));
    }
    for (const char* target : {"ts_reader", "survey"}) {
        CorpusWriter pieces(out, target, origin);
        // The start of the stream, where a stream shorter than the piece is taken whole.
        pieces.Write(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                stream.size(), streamPiece))));
        if (stream.size() > 2 * streamPiece) {
            const auto middle =
                stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2 + 17);
            pieces.Write(Bytes(middle, middle + static_cast<std::ptrdiff_t>(streamPiece)));
        }
    }
}

// Requests the serve command's viewer and API send, and a few it refuses.
std::vector<std::string> HttpRequests() {
    // Begins with the space and version that end the request line, so it is appended straight to a
    // path, and closes with the empty line that ends the head.
    const std::string fields = " HTTP/1.1\r\nHost: 127.0.0.1:8088\r\nAccept: */*\r\n\r\n";
    std::vector<std::string> requests;
    // The target's channel holds pages 100, 102/1 and 102/2. So 100 and 102/2 can be answered,
    // 102/9 is a subpage not held, and 900 and 10 lie outside 100 to 899.
    for (const char* path :
         {"/", "/subtitles", "/pages", "/viewer.css", "/api/pages", "/api/subtitles", "/api/events",
          "/api/info", "/api/page/100", "/api/page/102/2", "/api/page/102/9", "/api/page/900",
          "/api/page/10", "/?page=101", "/nothing"}) {
        requests.push_back(std::string("GET ") + path + fields);
    }
    // The three heads off the usual path: a body announced and sent, which rules out keeping the
    // connection; HTTP/1.0, which is not kept either; and a field continued on a line that starts
    // with a space.
    requests.push_back("POST /api/pages HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
    requests.push_back("GET / HTTP/1.0\r\n\r\n");
    requests.push_back("GET / HTTP/1.1\r\nFolded: a\r\n b\r\n\r\n");
    return requests;
}

// Makes the seeds that need no recordings. The demo stream serves twice: cut up like any recording
// under the origin "demo", and as the source of records for the scripts, pages and faulty streams
// under "built".
void WriteOwnSeeds(const fs::path& out) {
    const Bytes demo = DemoStream(3);
    const TeletextRecords teletext = FirstTeletextStream(demo);
    WriteStreamSeeds(out, "demo", demo);

    CorpusWriter records(out, "decode_packet", "built");
    for (const Bytes& record : DecoderRecords()) records.Write(record);
    WriteFramedSeeds(out, "built", DecoderRecords());
    // All go through one decoder in this order, so a page that one record leaves open can be
    // completed by a later one.
    std::vector<Bytes> pageRecords = DecoderRecords();
    pageRecords.insert(pageRecords.end(), teletext.records.begin(), teletext.records.end());
    WritePageSeeds(out, pageRecords);

    CorpusWriter scripts(out, "host_boundary", "built");
    scripts.Write(SessionScript(teletext, false, 9));
    scripts.Write(SessionScript(teletext, true, 4));
    scripts.Write(EdgeScript(teletext));

    for (const char* target : {"ts_reader", "survey"}) {
        CorpusWriter streams(out, target, "built");
        for (const Bytes& stream : FaultStreams(teletext)) streams.Write(stream);
        // One second of the demo without any injected fault, beside the faulty streams.
        streams.Write(DemoStream(1));
    }

    CorpusWriter requests(out, "http_request", "built");
    for (const std::string& request : HttpRequests())
        requests.Write(Bytes(request.begin(), request.end()));
}

}  // namespace
}  // namespace ttx::fuzz

// Returns 0 when done, 1 when the recordings' folder cannot be opened and 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus OUT_DIR [SAMPLES_DIR]\n");
        return 2;
    }
    const fs::path out = argv[1];
    // The project's own seeds are written only in a run without SAMPLES_DIR; a run with it writes
    // those of the recordings alone.
    if (argc == 2) {
        ttx::fuzz::WriteOwnSeeds(out);
        return 0;
    }
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields an empty range instead of an
    // exception, so the loop is skipped and the error is reported after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[2], error)) {
        // The comparison is exact, so a name ending in .TS is passed over.
        if (entry.path().extension() != ".ts") continue;
        // The file's name without its extension becomes the origin: news.ts gives news-0 in each
        // target's folder.
        ttx::fuzz::WriteStreamSeeds(out, entry.path().stem().string(),
                                    ttx::fuzz::ReadFile(entry.path()));
    }
    if (error) {
        std::fprintf(stderr, "fuzz_seed_corpus: cannot read %s: %s\n", argv[2],
                     error.message().c_str());
        return 1;
    }
    return 0;
}
