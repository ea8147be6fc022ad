// PAT and PMT section bodies, ISO/IEC 13818-1 2.4.4.3 and 2.4.4.8, and the
// descriptor loop of EN 300 468 clause 6.
#include "tools/ts/psi_tables.h"

#include <cstddef>
#include <utility>

namespace ttx::ts {

namespace {

// Turns whole PAT and PMT sections into program entries and elementary streams. Both parsers take
// their bytes from Body, which checks the table_id and cuts off header and CRC; ParsePmt then
// passes the descriptors of each stream to ReadDescriptors, which collects the teletext pages. A
// stream or descriptor length that overruns its loop voids the whole table, so a caller gets no
// partial one.
constexpr std::size_t longHeader = 8;  // table_id up to last_section_number
constexpr std::size_t crcSize = 4;
constexpr std::size_t teletextEntrySize = 5;

// Big-endian; `at` must hold at least two bytes, which the callers make sure of first.
std::uint16_t Read16(std::span<const std::uint8_t> at) {
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}
std::uint16_t ReadPid(std::span<const std::uint8_t> at) { return Read16(at) & 0x1FFF; }
// The top four bits are not part of the length: F0 12 gives 18.
std::size_t ReadLength12(std::span<const std::uint8_t> at) { return Read16(at) & 0x0FFFU; }

// The bytes between the long-form header and the CRC, or nothing.
std::optional<std::span<const std::uint8_t>> Body(std::span<const std::uint8_t> section,
                                                  std::uint8_t tableId) {
    // The size is tested first, so that the bytes read next exist and the subtraction below cannot
    // wrap. A section of exactly 12 bytes gives an empty body, not nothing.
    if (section.size() < longHeader + crcSize || section[0] != tableId ||
        (section[1] & 0x80) == 0) {
        return std::nullopt;
    }
    return section.subspan(longHeader, section.size() - longHeader - crcSize);
}

void ReadTeletextEntries(std::uint8_t tag, std::span<const std::uint8_t> body,
                         ElementaryStream& stream) {
    stream.teletextDescriptor = true;
    // A tail shorter than an entry is ignored: 12 bytes give two pages and leave two bytes unread.
    for (std::size_t at = 0; at + teletextEntrySize <= body.size(); at += teletextEntrySize) {
        TeletextPage page;
        page.language.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                             body.begin() + static_cast<std::ptrdiff_t>(at + 3));
        // Type and magazine share a byte, five bits and three: 0x11 is type 2, magazine 1.
        page.teletextType = static_cast<std::uint8_t>(body[at + 3] >> 3);
        page.magazineBits = static_cast<std::uint8_t>(body[at + 3] & 7);
        page.pageBcd = body[at + 4];
        page.descriptorTag = tag;
        stream.teletextPages.push_back(page);
    }
}

// Walks a descriptor loop; false when a descriptor runs past the loop.
bool ReadDescriptors(std::span<const std::uint8_t> loop, ElementaryStream& stream) {
    std::size_t at = 0;
    while (at < loop.size()) {
        // The order matters: with fewer than two bytes left there is no length byte to read, and
        // the second subtraction would wrap.
        if (loop.size() - at < 2 || loop.size() - at - 2 < loop[at + 1]) {
            return false;
        }
        const std::uint8_t tag = loop[at];
        const std::span<const std::uint8_t> body = loop.subspan(at + 2, loop[at + 1]);
        if (tag == teletextDescriptorTag || tag == vbiTeletextDescriptorTag) {
            ReadTeletextEntries(tag, body, stream);
        }
        at += 2 + body.size();
    }
    return true;
}

}  // namespace

// Magazine bits 0 with pageBcd 0x88 give 8 * 100 + 80 + 8 = 888; 0x1A gives -1.
int TeletextPage::PageNumber() const {
    const int tens = pageBcd >> 4;
    const int units = pageBcd & 0x0F;
    if (tens > 9 || units > 9) {
        return -1;
    }
    return Magazine() * 100 + tens * 10 + units;
}

std::optional<std::vector<PatEntry>> ParsePat(std::span<const std::uint8_t> section) {
    const std::optional<std::span<const std::uint8_t>> body = Body(section, 0x00);
    if (!body || body->size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<PatEntry> entries;
    for (std::size_t at = 0; at < body->size(); at += 4) {
        entries.push_back({Read16(body->subspan(at)), ReadPid(body->subspan(at + 2))});
    }
    return entries;
}

std::optional<ProgramMap> ParsePmt(std::span<const std::uint8_t> section) {
    const std::optional<std::span<const std::uint8_t>> body = Body(section, 0x02);
    if (!body || body->size() < 4) {
        return std::nullopt;
    }
    ProgramMap map;
    // Program number and version lie in the header that Body cuts off, hence `section`; its
    // success guarantees these bytes.
    map.programNumber = Read16(section.subspan(3));
    map.version = static_cast<std::uint8_t>(section[5] >> 1 & 0x1F);
    map.pcrPid = ReadPid(*body);
    const std::size_t programInfo = ReadLength12(body->subspan(2));
    // The program's own descriptors are skipped unread, but their length must still fit.
    if (programInfo > body->size() - 4) {
        return std::nullopt;
    }
    std::span<const std::uint8_t> loop = body->subspan(4 + programInfo);
    while (!loop.empty()) {
        // Each pass takes at least these five bytes, so the loop ends.
        if (loop.size() < 5 || ReadLength12(loop.subspan(3)) > loop.size() - 5) {
            return std::nullopt;
        }
        ElementaryStream stream;
        stream.streamType = loop[0];
        stream.pid = ReadPid(loop.subspan(1));
        const std::size_t infoLength = ReadLength12(loop.subspan(3));
        if (!ReadDescriptors(loop.subspan(5, infoLength), stream)) {
            return std::nullopt;
        }
        map.streams.push_back(std::move(stream));
        loop = loop.subspan(5 + infoLength);
    }
    return map;
}

}  // namespace ttx::ts
