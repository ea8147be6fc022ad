// The survey as JSON.
#include "tools/teletext/stream/info_json.h"

namespace ttx::tool {

// Turns the calls of WalkInfo into one JSON object, each call writing its keys at once, so nothing
// of the survey is kept. Recording opens the outer object and End closes it, and arrays and stream
// objects stay open between calls. The calls must therefore come in the order of WalkInfo, with
// each opening call matched by its closing one.
void InfoJson::Recording(const std::string& name, std::uint64_t bytes, std::uint64_t packets) {
    json.BeginObject(JsonLayout::lines);
    json.Key("input").String(name);
    json.Key("bytes").Number(bytes);
    json.Key("packets").Number(packets);
}

// The key is written even when no clock was found, with null as its value, so a script can rely on
// its being there.
void InfoJson::Duration(const InfoDuration& duration) {
    json.Key("duration");
    if (duration.clock == InfoDuration::Clock::none) {
        json.Null();
        return;
    }
    json.BeginObject(JsonLayout::spaced);
    json.Key("seconds").Number(duration.seconds);
    // Both PTS clocks read "PTS"; they differ in ptsJumps, which the timeline writes even when it
    // is 0 and the plain span does not write.
    json.Key("from").String(duration.clock == InfoDuration::Clock::pcr ? "PCR" : "PTS");
    if (duration.clock == InfoDuration::Clock::ptsTimeline) {
        json.Key("ptsJumps").Number(duration.jumps);
    } else if (duration.clock == InfoDuration::Clock::pcr && duration.jumps > 0) {
        // Only where the PCR jumped, so that a steady clock reads as before.
        json.Key("pcrJumps").Number(duration.jumps);
    }
    json.End();
}

// The count goes unused, as a JSON array does not state its length ahead. Streams leaves it out
// too.
void InfoJson::Programs(std::size_t) { json.Key("programs").BeginArray(JsonLayout::lines); }

void InfoJson::Program(const InfoProgram& program) {
    json.BeginObject(JsonLayout::spaced);
    json.Key("number").Number(program.number);
    json.Key("pmtPid").Number(program.pmtPid);
    json.Key("validPmt").Bool(program.validPmt);
    json.Key("teletextPids").BeginArray(JsonLayout::spaced);
    for (const std::uint16_t pid : program.teletextPids) json.Number(pid);
    // Closes the array of PIDs, which is empty for a program without a map; the next End closes
    // the program's object.
    json.End();
    json.End();
}

void InfoJson::EndPrograms() { json.End(); }

void InfoJson::Streams(std::size_t) { json.Key("teletextStreams").BeginArray(JsonLayout::lines); }

// Leaves two levels open, the stream's object and its entries array, so that Entry can add to the
// array. EndStream has to follow, even for a stream without entries.
void InfoJson::Stream(const ts::TeletextStream& teletext, const ts::PidStats& counts) {
    json.BeginObject(JsonLayout::spaced);
    json.Key("pid").Number(teletext.pid);
    json.Key("fromPsi").Bool(teletext.fromPsi);
    json.Key("fromPes").Bool(teletext.fromPes);
    json.Key("packets").Number(counts.packets);
    json.Key("pes").Number(counts.pesCount);
    json.Key("pesDropped").Number(counts.pesDropped);
    json.Key("entries").BeginArray(JsonLayout::spaced);
}

void InfoJson::Entry(const ts::TeletextPage& page) {
    json.BeginObject(JsonLayout::spaced);
    json.Key("language").String(page.language);
    json.Key("type").Number(page.teletextType);
    json.Key("typeName").String(TeletextTypeName(page.teletextType));
    json.Key("magazine").Number(page.Magazine());
    // The byte goes out as a plain number: 0x50 reads 80 here.
    json.Key("pageBcd").Number(page.pageBcd);
    json.Key("page").Number(page.PageNumber());
    json.Key("vbiDescriptor").Bool(page.descriptorTag == ts::vbiTeletextDescriptorTag);
    json.End();
}

void InfoJson::EndStream() {
    // The entries array closes first, then the stream's object.
    json.End();
    json.End();
}

void InfoJson::EndStreams() { json.End(); }

void InfoJson::Errors(const ts::TsStats& stats) {
    json.Key("errors").BeginObject(JsonLayout::spaced);
    json.Key("crc").Number(stats.crcErrors);
    json.Key("continuity").Number(stats.continuityErrors);
    json.Key("transport").Number(stats.transportErrors);
    json.Key("syncLosses").Number(stats.syncLosses);
    json.Key("skippedBytes").Number(stats.skippedBytes);
    json.End();
}

void InfoJson::End() {
    json.End();
    // The newline goes past the JSON writer straight to the stream, once the outer object is
    // closed.
    stream << '\n';
}

}  // namespace ttx::tool
